// E-mail and fax send-out of the prepared pages, one mail or fax per
// receiver: each receiver's pages are exported as attachments, sent, counted
// in the report's send-status column and logged in $$ADMTA.
#include <memory>

#include "frame/BaseGeneF.h"
#include "platform/automation/ComObj.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/EmailSubjectF.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"
#include "reportframework/ZRConvPicF.h"
#include "reportframework/ZRSendOutF.h"
#include "reportframework/ZRSendReceivers.h"

namespace {

// Sends the prepared report pages to their receivers by Outlook mail or fax. While pages are
// generated, AddSendReceiver files each one under a receiver in SendReceiverList; SendOut makes
// sure the pages exist, resets the tally and passes control to SendEmail or SendFax. Those loop
// over the receivers, have MakeAttachments export the pages to temporary files, send them, delete
// them and count the pages as sent. Each outcome goes through LogSendResult, which reads
// SendError, so that flag must be right before the call. The tally it builds up decides the
// closing message and SendOut's result.
constexpr int OutboxFolder = 6;
// Resolution for fax pages; SendFax puts DefaultDPI back when it ends, since ExportDPI is shared
// with the other exports.
constexpr int FaxDPI = 200;
constexpr int DefaultDPI = 96;

// Receivers served and failed in the send-out running, as its log rows say.
struct TSendTally {
  int Served = 0;
  int Failed = 0;
};
// Shared by the whole file: SendOut resets it and LogSendResult adds to it, so it describes one
// send-out at a time.
TSendTally tally;

void DeleteFiles(TStrings* files) {
  // Removes the files but leaves the names in the list; callers clear it or let MakeAttachments do
  // so.
  for (int i = 0; i < files->Count(); ++i) DeleteFile(files->Strings(i));
}

// The receiver's key and the pages part of its line, for MakeAttachments.
AnsiString PagesOf(const TSendReceiver& receiver) { return EncodePages(receiver.Pages); }

// The field's text of the current record; empty for a field the data lacks.
AnsiString FieldText(TDataSet* data, const AnsiString& name) {
  TField* field = data->FindField(name);
  return field ? field->AsString() : AnsiString();
}

// Counts one send per page of the receiver, once its mail or fax went out.
void CountSentPages(TfrmZRBaseFmt& layout, const std::vector<TSendPage>& pages) {
  for (const TSendPage& page : pages) {
    // A page that lacks its table, column or key condition has no row to count on and is skipped.
    // A blank SendStatusColumn therefore turns counting off.
    if (Trim(page.Table).empty() || Trim(page.Column).empty() || Trim(page.Condition).empty()) continue;
    layout.UpdatePrintCount(VarArrayOf({Variant(page.Table), Variant(page.Column), Variant(page.Condition)}));
  }
}

}  // namespace

void AddSendReceiver(TfrmZRBaseFmt* layout, const AnsiString& table, const AnsiString& condition) {
  auto* options = As<TfrmZRBaseOpt>(layout->Owner());
  // Does nothing unless the layout belongs to a report option form and the run is for e-mail or
  // fax.
  if (!options || (layout->SendMode != 1 && layout->SendMode != 2)) return;
  AnsiString key, address;
  // With a key field, receiver and address come from the current record, so the call must be made
  // while that record is still current. Otherwise the text typed on the option form serves as
  // both, and the pages share one key.
  if (!options->SendKeyField.empty()) {
    key = FieldText(layout->ClientDataSet1, options->SendKeyField);
    address = FieldText(layout->ClientDataSet1, options->SendAddressField);
  } else if (options->edtFaxEmailData) {
    key = address = options->edtFaxEmailData->Text();
  }
  // PageCount is read at this moment as the number of the page, so a call made after the page has
  // changed would file the wrong one.
  TSendPage page{layout->PageCount, table, options->SendStatusColumn, condition};
  AddReceiverPage(layout->SendReceiverList, key, layout->SendMode == 1 ? address : AnsiString(),
                  layout->SendMode == 2 ? address : AnsiString(), page);
}

bool TfrmZRBaseFmt::SendOut(int32_t kind, int32_t pictureType, const AnsiString& serverText) {
  SendError = false;
  // Must be set before pages go out, because UpdatePrintCount does not count in preview mode.
  PrintCountMode = 2;
  TQRPrinter* printer = QuickRep1->QRPrinter();
  // Pages already finished are reused. Otherwise the report is prepared now, which also collects
  // the receivers.
  if ((!printer || printer->Status() != mpFinished) && !PrepareReport()) return false;
  // Fetched again because the preparation may have given the report another printer object.
  printer = QuickRep1->QRPrinter();
  if (!printer || printer->Status() != mpFinished || SendReceiverList->Count() == 0) return false;
  tally = TSendTally{};
  if (kind == 1) {
    SendEmail(pictureType);
  } else if (kind == 2) {
    size_t open = serverText.find('(');
    size_t close = open == AnsiString::npos ? AnsiString::npos : serverText.find(')', open + 1);
    // Takes the text between the brackets: in "Office (FAX01)" they stand at 7 and 13, so 5
    // characters from 8 give "FAX01". Text without an opening bracket gives an empty server name.
    AnsiString server = open == AnsiString::npos ? AnsiString() : serverText.substr(open + 1, close - open - 1);
    SendFax(pictureType, server);
  } else {
    return false;
  }
  // The user learns how the send-out went; the log rows say which receiver failed.
  MessageDlg(ConvertedUIText(Format("送出完成：%d 个接收者成功，%d 个失败。", {tally.Served, tally.Failed})),
             tally.Failed ? mtWarning : mtInformation, {mbOK});
  // One receiver served is enough for true, even when others failed and the message above was a
  // warning.
  return tally.Served > 0;
}

// Exports the listed pages as base plus page number and returns the names in files. It is all or
// nothing: after a failure, a cancel or an exception the files listed so far are deleted and the
// list is empty. An empty page list also returns false.
bool TfrmZRBaseFmt::MakeAttachments(const AnsiString& pageSpecs, const AnsiString& base, int32_t pictureType,
                                    TStrings* files) {
  files->Clear();
  std::vector<TSendPage> pages = DecodePages(pageSpecs);
  bool wasEnabled = Enabled();
  // The loop below processes messages, so the layout is disabled to keep the user from starting
  // something else in it meanwhile. The former state is restored at the end.
  SetEnabled(false);
  CancelRequested = false;
  bool result = !pages.empty();
  ConvPicDialog = New<TfrmZRConvPic>(this);
  try {
    ConvPicDialog->TranslateForm();
    ConvPicDialog->Show();
    ConvPicDialog->ProgressBar->SetMin(1);
    ConvPicDialog->ProgressBar->SetMax(static_cast<int>(pages.size()));
    for (size_t i = 0; i < pages.size(); ++i) {
      ConvPicDialog->ProgressBar->SetPosition(static_cast<int>(i + 1));
      ConvPicDialog->lblState->SetCaption(Format("%d/%d", {static_cast<int>(i + 1), static_cast<int>(pages.size())}));
      // Paints the progress at once, since the export that follows keeps the message loop waiting.
      UpdateWindow(ConvPicDialog->Handle());
      AnsiString fileName = base + IntToStr(pages[i].Page);
      // ExportPage takes the name by reference and may change it, so the list gets the name as it
      // stands after the call.
      if (!ExportPage(fileName, pictureType, pages[i].Page)) {
        result = false;
        break;
      }
      // Listed before the cancel test, so a page exported just before the cancel is deleted too.
      files->Add(fileName);
      // Lets a click on cancel arrive; without it CancelRequested could not change during the
      // loop.
      Application->ProcessMessages();
      if (CancelRequested) {
        result = false;
        break;
      }
    }
  } catch (...) {
    result = false;
  }
  ConvPicDialog->Free();
  ConvPicDialog = nullptr;
  SetEnabled(wasEnabled);
  if (!result) {
    DeleteFiles(files);
    files->Clear();
  }
  return result;
}

void TfrmZRBaseFmt::SendEmail(int32_t pictureType) {
  Variant outlook;
  try {
    outlook = CreateOleObject("Outlook.Application");
  } catch (const Exception&) {
    SendError = true;
    // No receiver has been reached yet, so the word "Email" takes the key's place in the row.
    LogSendResult("Email|Create Outlook error!");
    return;
  }
  // Declared outside the try block so that the handler can still name the receiver being served.
  AnsiString key;
  std::unique_ptr<TStringList> files(New<TStringList>());
  try {
    Variant mapi = outlook.Call("GetNamespace", {Variant(AnsiString("MAPI"))});
    AnsiString base;
    TempBaseName(base);
    AnsiString subject;
    SubjectDialog = New<TfrmEmailSubject>(this);
    try {
      AnsiString title = OptionForm() ? OptionForm()->ProgramTitle : AnsiString();
      SubjectDialog->SetSubject(ConvertedUIText("Harnor-ERP " + title));
      // Asked once and used for all receivers. If the dialog is left without OK, the subject stays
      // empty and the mails still go out.
      if (SubjectDialog->ShowModal() == mrOk) subject = SubjectDialog->Subject;
    } catch (...) {
      // The member is reset before the exception moves on, so it does not point to a freed dialog.
      SubjectDialog->Free();
      SubjectDialog = nullptr;
      throw;
    }
    SubjectDialog->Free();
    SubjectDialog = nullptr;

    for (const TSendReceiver& receiver : ReadReceivers(SendReceiverList)) {
      key = receiver.Key;
      // Cleared for each receiver, or one failure would mark the following rows as failed.
      SendError = false;
      AnsiString email = Trim(receiver.Email);
      if (email.empty()) {
        SendError = true;
        LogSendResult(EscapeField(key) + "|Not assign e-Mail address!");
        // A missing address costs only this receiver; a failed or cancelled export below ends the
        // whole run.
        continue;
      }
      if (!MakeAttachments(PagesOf(receiver), base, pictureType, files.get())) {
        SendError = true;
        LogSendResult(EscapeField(key) + "|Generate attach file error!");
        return;
      }
      Variant item = mapi.Call("GetDefaultFolder", {Variant(int32_t{OutboxFolder})}).Get("Items").Call("Add");
      item.Set("To", Variant(email));
      item.Set("Subject", Variant(subject));
      for (int i = 0; i < files->Count(); ++i) item.Get("Attachments").Call("Add", {Variant(files->Strings(i))});
      item.Call("Send");
      DeleteFiles(files.get());
      files->Clear();
      // Reached only when Send raised nothing, so a failed mail leaves the count alone.
      CountSentPages(*this, receiver.Pages);
      LogSendResult(EscapeField(key) + "|Send e-Mail Complete !");
    }
  } catch (const Exception& e) {
    DeleteFiles(files.get());
    SendError = true;
    // The server's reason goes with the row, so a refused mail is never taken for a sent one.
    LogSendResult(EscapeField(key) + "|Send e-Mail error! " + e.Message);
  }
}

void TfrmZRBaseFmt::SendFax(int32_t pictureType, const AnsiString& server) {
  if (SendReceiverList->Count() == 0) return;
  CancelRequested = false;
  // Set before the first export, as the pages are drawn for the fax at this resolution.
  ExportDPI = FaxDPI;
  bool wasEnabled = Enabled();
  AnsiString key;
  std::unique_ptr<TStringList> files(New<TStringList>());
  Variant job;
  try {
    AnsiString base;
    TempBaseName(base);
    SetEnabled(false);
    SendOutDialog = New<TfrmZRSendOut>(this);
    SendOutDialog->ProgressBar1->SetMin(1);
    // The bar runs over the pages of the whole report, not those of one receiver.
    SendOutDialog->ProgressBar1->SetMax(PageCount);
    SendOutDialog->ProgressBar1->SetPosition(0);
    SendOutDialog->TranslateForm();
    SendOutDialog->Show();
    std::vector<TSendReceiver> receivers = ReadReceivers(SendReceiverList);
    for (size_t r = 0; r < receivers.size() && !CancelRequested; ++r) {
      const TSendReceiver& receiver = receivers[r];
      key = receiver.Key;
      SendError = false;
      // Each receiver gets a fax job of its own, which is connected and disconnected within this
      // pass.
      job = CreateOleObject("QXRFAX.APP").Call("SendFax");
      AnsiString number = Trim(receiver.Fax);
      if (number.empty()) {
        SendError = true;
        LogSendResult(EscapeField(key) + "|Not assign fax number!");
        continue;
      }
      SendOutDialog->txtReceiver->SetCaption(key);
      SendOutDialog->txtReceiveCnt->SetCaption(
          Format("%d/%d", {static_cast<int>(r + 1), static_cast<int>(receivers.size())}));
      if (!MakeAttachments(PagesOf(receiver), base, pictureType, files.get())) {
        SendError = true;
        LogSendResult(EscapeField(key) + "|Generate attach file error!");
        break;
      }
      // The machine's own address is passed as an empty server name. The value sits in a variable
      // because the call takes it by reference.
      Variant serverText(Trim(server) == "127.0.0.1" ? AnsiString() : server);
      if (!job.Call("ConnectFaxServer", {Variant::ByRef(serverText)}).AsBoolean()) {
        SendError = true;
        LogSendResult(EscapeField(key) + "|Send Fax error!");
        DeleteFiles(files.get());
        // The next MakeAttachments call clears the list, so only the files are removed here.
        continue;
      }
      for (int i = 0; i < files->Count() && !CancelRequested; ++i) {
        job.Call("AddFaxFile", {Variant(files->Strings(i))});
        SendOutDialog->ProgressBar1->StepBy(1);
        SendOutDialog->txtPageCnt->SetCaption(Format("%d/%d", {i + 1, files->Count()}));
        Application->ProcessMessages();
      }
      if (CancelRequested) {
        // A cancelled fax leaves nothing behind: its files go and its job is closed.
        DeleteFiles(files.get());
        job.Call("DisconnectFaxServer");
        break;
      }
      Variant faxNumber(number), receiverKey(key);
      // The files must already be added and the server connected; the job is disconnected after
      // this call.
      job.Call("SendFax",
               {Variant::ByRef(faxNumber), Variant::ByRef(receiverKey), Variant(UserID), Variant(AnsiString())});
      DeleteFiles(files.get());
      files->Clear();
      job.Call("DisconnectFaxServer");
      CountSentPages(*this, receiver.Pages);
      LogSendResult(EscapeField(key) + "|Send Fax Complete !");
    }
  } catch (const Exception& e) {
    DeleteFiles(files.get());
    SendError = true;
    LogSendResult(EscapeField(key) + "|Send Fax error! " + e.Message);
  }
  // The dialog is still null if the failure came before it was created.
  if (SendOutDialog) SendOutDialog->Free();
  SendOutDialog = nullptr;
  SetEnabled(wasEnabled);
  // The handler above does not rethrow, so sending, cancelling and a caught error all arrive here
  // and restore the resolution.
  ExportDPI = DefaultDPI;
}

// Writes one row for "key|message" and adds to the tally. SendError alone chooses between served
// and failed, and between Y and N, so the wording of the message has no effect on either.
void TfrmZRBaseFmt::LogSendResult(const AnsiString& text) {
  size_t bar = text.find('|');
  // The receiver's key comes escaped, so a "|" in it cannot move the split.
  AnsiString receiver = UnescapeField(text.substr(0, bar));
  AnsiString message = bar == AnsiString::npos ? AnsiString() : text.substr(bar + 1);
  (SendError ? tally.Failed : tally.Served)++;
  TfrmBaseGene* options = OptionForm();
  // Read once, so the date and the time in the row belong to the same moment, even around
  // midnight.
  TDateTime now = Now();
  AnsiString today = FormatDateTime("yyyymmdd", now);
  // The eleven values follow the column order of the statement below; today fills both CREATE_DATE
  // and TA006. The option form's company and user take precedence over the layout's own.
  Variant params =
      VarArrayOf({Variant(options ? options->CompanyID : CompanyID), Variant(options ? options->UserID : UserID),
                  Variant(AnsiString()), Variant(today), Variant(AnsiString("1")), Variant(ProgramCode),
                  Variant(receiver), Variant(AnsiString(SendError ? "N" : "Y")), Variant(message),
                  Variant(FormatDateTime("hh:nn:ss", now)), Variant(today)});
  Variant sql(
      AnsiString("INSERT INTO $$ADMTA (COMPANY, CREATOR, USR_GROUP, CREATE_DATE, FLAG, TA001, TA002, TA003, "
                 "TA004, TA005, TA006) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  ApplicationServer().Call("RunFreeSQL", {Variant::ByRef(sql), params});
}
