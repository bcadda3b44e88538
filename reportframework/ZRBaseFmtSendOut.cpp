// E-mail and fax send-out of the prepared pages, one mail or fax per receiver.
// Only the receivers are collected so far; the send-out itself does nothing
// and answers failure.
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"

bool TfrmZRBaseFmt::SendOut(int32_t, int32_t, const AnsiString&) { return false; }
void TfrmZRBaseFmt::SendEmail(int32_t) {}
void TfrmZRBaseFmt::SendFax(int32_t, const AnsiString&) {}
bool TfrmZRBaseFmt::MakeAttachments(const AnsiString&, const AnsiString&, int32_t, TStrings*) { return false; }
void TfrmZRBaseFmt::LogSendResult(const AnsiString&) {}
namespace {

// The field's text of the current record; empty for a field the data lacks.
AnsiString FieldText(TDataSet* data, const AnsiString& name) {
  TField* field = data->FindField(name);
  return field ? field->AsString() : AnsiString();
}

}  // namespace

void AddSendReceiver(TfrmZRBaseFmt* layout, const AnsiString& table, const AnsiString& condition) {
  auto* options = As<TfrmZRBaseOpt>(layout->Owner());
  if (!options || (layout->SendMode != 1 && layout->SendMode != 2)) return;
  AnsiString key, address;
  if (!options->SendKeyField.empty()) {
    key = FieldText(layout->ClientDataSet1, options->SendKeyField);
    address = FieldText(layout->ClientDataSet1, options->SendAddressField);
  } else if (options->edtFaxEmailData) {
    key = address = options->edtFaxEmailData->Text();
  }
  const AnsiString spec =
      IntToStr(layout->PageCount) + "," + table + ";" + options->SendStatusColumn + ";" + condition + ";";
  const AnsiString email = layout->SendMode == 1 ? address : AnsiString();
  const AnsiString fax = layout->SendMode == 2 ? address : AnsiString();
  // Keys are compared exactly; a receiver keeps the address of its first page.
  TStringList* list = layout->SendReceiverList;
  const AnsiString name = key + "=";
  for (int i = 0; i < list->Count(); ++i) {
    const AnsiString line = list->Strings(i);
    if (line.compare(0, name.size(), name) == 0) {
      list->SetStrings(i, line + spec);
      return;
    }
  }
  list->Add(name + email + "|" + fax + "|" + spec);
}
