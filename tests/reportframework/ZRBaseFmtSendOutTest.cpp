// E-mail send-out of prepared pages to a real mail server on loopback
// (aiosmtpd): one mail per receiver with its pages as attachments, the log
// rows and the send counts the application server is asked for, and the
// receivers whose keys hold the list's own separators.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/office/OfficeServers.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"
#include "reportframework/ZRSendOutF.h"
#include "reportframework/ZRSendReceivers.h"
#include "tests/platform/libs/LocalFileServer.h"
#include "tests/platform/libs/OutsideTool.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

// The application server as far as the send-out reaches it.
class TSendServer : public TAutoObject {
 public:
  // Answers both calls with 1, as if one row had been written, and keeps what it was given so that
  // the tests can compare it.
  TSendServer() {
    Method("RunFreeSQL", [this](Args& a) {
      Statements.push_back(a[0].Deref().AsString());
      std::vector<AnsiString> row;
      // Copies the first eleven parameters of the statement, indexes 0 to 10, as text. A shorter
      // parameter array does not fit this loop.
      for (int i = 0; i <= 10; ++i) row.push_back(a[1][i].AsString());
      Rows.push_back(row);
      return Variant(int32_t{1});
    });
    Method("UpdatePrintCount", 1, [this](Args& a) {
      const Variant& keys = a[0].Deref();
      // Joins table, column and condition into one text, so that a test can compare a whole list
      // of counts at once.
      Counted.push_back(keys[0].AsString() + ";" + keys[1].AsString() + ";" + keys[2].AsString());
      return Variant(int32_t{1});
    });
  }
  std::vector<AnsiString> Statements;
  std::vector<std::vector<AnsiString>> Rows;  // COMPANY .. TA006
  std::vector<AnsiString> Counted;
};

class SendOutTest : public LogFoldersTest {
 protected:
  // The order matters: the mail server has to run before the ini file is written, because its port
  // is known only then, and the library link and the ini file are in place before the layout is
  // created.
  void SetUp() override {
    LogFoldersTest::SetUp();
    RegisterOfficeServers();
    client_ = root_ + "/c/Harnor/Client/";
    received_ = base_ + "/received/";
    fs::create_directories(client_);
    fs::create_directories(received_);
    fs::create_directories(client_ + "C_QXBIN");
    fs::create_symlink(fs::read_symlink("/proc/self/exe").parent_path() / "libQXBmpToFile.so",
                       client_ + "C_QXBIN/QXBmpToFile.dll");
    SetSuiteValue("ClientPath", "C:\\Harnor\\Client\\");
    mail_ = std::make_unique<TLoopbackServer>(std::vector<std::string>{"/usr/bin/python3", "-u", SMTP_SINK, received_});
    ASSERT_GT(mail_->Port(), 0);
    std::ofstream(client_ + "DravelloC.ini")
        << "[Mail]\r\nServer=smtp://127.0.0.1:" << mail_->Port() << "\r\nFrom=erp@example.com\r\n";
    previous_ = SetUIDriver(&driver_);
    options_ = New<TfrmZRBaseOpt>(nullptr);
    options_->CompanyID = "RJ01";
    options_->UserID = "DS";
    // A plain pointer for looking at the log. The object itself is handed to the option form's
    // AppServer, so the pointer is used only while the option form lives.
    server_ = new TSendServer;
    options_->AppServer = Variant(static_cast<IDispatch*>(server_));
    layout_ = New<TfrmZRBaseFmt>(options_);
    layout_->ProgramCode = "KROP19";
    layout_->UserID = "DS";
    layout_->SendMode = 1;
    TQRPrinter* printer = layout_->QuickRep1->QRPrinter();
    printer->PaperWidth = printer->PaperLength = 300;
    printer->BeginDoc();
    // Draws four sheets by hand instead of running a report. The bars are 10, 11, 12 and 13 wide,
    // so no two pages are the same picture.
    for (int i = 0; i < 4; ++i) printer->NewSheet().FillRect(0, 0, 10 + i, 10, clBlack);
    printer->EndDoc();
    // No report has run that could have set the count, so it is made to agree with the four
    // sheets.
    layout_->PageCount = 4;
  }
  // The layout was created with the option form as owner and goes with it. The driver is put back
  // once the forms are gone, and the mail server is stopped before the base class does its own
  // clearing.
  void TearDown() override {
    options_->Free();
    SetUIDriver(previous_);
    mail_.reset();
    LogFoldersTest::TearDown();
  }
  // The key is repeated inside the condition, so an entry in the server's count log tells which
  // receiver it was made for.
  void Receiver(const AnsiString& key, const AnsiString& email, int page) {
    AddReceiverPage(layout_->SendReceiverList, key, email, "",
                    TSendPage{page, "$$MOCTA", "TA200", "TA001='5101' AND TA002='" + key + "'"});
  }
  // Relies on the mail server writing one file per accepted mail and nothing else into the folder.
  int Mails() const { return static_cast<int>(std::distance(fs::directory_iterator(received_), {})); }
  // Reads the mail with the given number, counted from 1, and unpacks its attachments into a
  // folder of its own, mail1 for the first. The returned text holds the receivers, the subject and
  // the attachment names.
  std::string ReadMail(int number) {
    std::string folder = base_ + "/mail" + std::to_string(number);
    fs::create_directories(folder);
    std::string output;
    RunTool("/usr/bin/python3 '" + std::string(READ_MAIL) + "' '" + received_ + std::to_string(number) + ".eml' '" +
                folder + "'",
            output);
    return output;
  }

  TScriptedUIDriver driver_;
  TUIDriver* previous_ = nullptr;
  TfrmZRBaseOpt* options_ = nullptr;
  TfrmZRBaseFmt* layout_ = nullptr;
  TSendServer* server_ = nullptr;
  std::unique_ptr<TLoopbackServer> mail_;
  std::string client_, received_;
};

// Four pages for three keys: pages 1 and 3 share a key and make one mail, page 2 has no address
// and makes none, page 4 makes the second mail. That gives 2 mails but 3 log rows, and 3 counts
// for pages 1, 3 and 4.
TEST_F(SendOutTest, EachReceiverGetsOneMailWithItsPagesAndTheNextIsServedAfterOneWithoutAddress) {
  Receiver("A=1|x;y,z", "buyer@example.com", 1);
  Receiver("NOADDR", "", 2);
  Receiver("A=1|x;y,z", "other@example.com", 3);  // the first page's address stays
  Receiver("B", "b@example.com", 4);
  // One answer is scripted for the whole send-out, although two receivers get a mail.
  driver_.Add("click:BitBtn1");  // the subject dialog's OK
  // The first argument chooses mail here and fax where it is 2. The second chooses the picture
  // format: 2 gives GIF attachments here and 1 gives JPEG in the manual entry test. The last names
  // a fax server and stays empty for mail.
  EXPECT_TRUE(layout_->SendOut(1, 2, ""));
  ASSERT_EQ(Mails(), 2);
  std::string first = ReadMail(1);
  EXPECT_NE(first.find("Receivers: buyer@example.com"), std::string::npos) << first;
  EXPECT_NE(first.find("Subject: Harnor-ERP"), std::string::npos) << first;
  EXPECT_NE(first.find("_1.gif image/gif"), std::string::npos) << first;
  EXPECT_NE(first.find("_3.gif image/gif"), std::string::npos) << first;
  EXPECT_NE(ReadMail(2).find("Receivers: b@example.com"), std::string::npos);
  // These files exist only because ReadMail(1) has unpacked them above. Checking the content shows
  // that the pages are GIF pictures and do not merely carry the name.
  for (const auto& entry : fs::directory_iterator(base_ + "/mail1"))
    EXPECT_EQ(IdentifyPicture(entry.path()).substr(0, 4), "GIF ") << entry.path();

  ASSERT_EQ(server_->Rows.size(), 3u);
  struct TRow {
    const char* Key;
    const char* Flag;
    const char* Text;
  };
  std::vector<TRow> rows{{"A=1|x;y,z", "Y", "Send e-Mail Complete !"},
                         {"NOADDR", "N", "Not assign e-Mail address!"},
                         {"B", "Y", "Send e-Mail Complete !"}};
  // The rows come in the order in which the receivers were first added. The key in column 6 must
  // be the plain one, with its separators restored from the list's stored form.
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::vector<AnsiString>& row = server_->Rows[i];
    EXPECT_EQ(row[0], "RJ01");
    EXPECT_EQ(row[1], "DS");
    EXPECT_EQ(row[3], "20240115");
    EXPECT_EQ(row[5], "KROP19");
    EXPECT_EQ(row[6], rows[i].Key);
    EXPECT_EQ(row[7], rows[i].Flag);
    EXPECT_EQ(row[8], rows[i].Text);
    EXPECT_EQ(row[9], "09:05:07");
  }
  EXPECT_EQ(server_->Statements[0].find("'"), AnsiString::npos);  // values travel as parameters
  // One send counted per page that went out, none for the receiver without an address.
  EXPECT_EQ(server_->Counted, (std::vector<AnsiString>{"$$MOCTA;TA200;TA001='5101' AND TA002='A=1|x;y,z'",
                                                       "$$MOCTA;TA200;TA001='5101' AND TA002='A=1|x;y,z'",
                                                       "$$MOCTA;TA200;TA001='5101' AND TA002='B'"}));
  // The page pictures are temporary files named after the program code, and none may remain after
  // the send-out.
  EXPECT_TRUE(FindFiles(GetTempFolder(), "KROP19_*").empty());
}

// Cancelling the dialog gives up the subject, not the sending.
TEST_F(SendOutTest, ACancelledSubjectSendsWithoutSubject) {
  Receiver("B", "b@example.com", 1);
  driver_.Add("Cancel");
  EXPECT_TRUE(layout_->SendOut(1, 2, ""));
  ASSERT_EQ(Mails(), 1);
  // The line break directly after the blank shows that the subject is empty, which a search for
  // the word alone would not.
  EXPECT_NE(ReadMail(1).find("Subject: \n"), std::string::npos);
}

// Without a key field each page is filed under the typed address, so three calls give one receiver
// with three pages.
TEST_F(SendOutTest, ManualEntrySendsEveryPageToTheTypedAddress) {
  if (!options_->edtFaxEmailData) options_->edtFaxEmailData = New<TEdit>(options_);
  options_->edtFaxEmailData->SetText("typed@example.com");
  for (int page = 1; page <= 3; ++page) {
    // AddSendReceiver takes the page number from the layout's page count, so the loop plays the
    // part of a report in progress.
    layout_->PageCount = page;
    AddSendReceiver(layout_, "$$MOCTA", "TA001='5101'");
  }
  // The loop has left the count at 3, while the printer still holds four sheets.
  layout_->PageCount = 4;
  EXPECT_EQ(layout_->SendReceiverList->Count(), 1);
  driver_.Add("click:BitBtn1");
  EXPECT_TRUE(layout_->SendOut(1, 1, ""));
  ASSERT_EQ(Mails(), 1);
  std::string mail = ReadMail(1);
  EXPECT_NE(mail.find("Receivers: typed@example.com"), std::string::npos) << mail;
  for (const char* page : {"_1.jpg image/jpeg", "_2.jpg", "_3.jpg"}) EXPECT_NE(mail.find(page), std::string::npos);
}

// The mail server turns this address down. The send-out must report failure, log the reason and
// leave the print counts alone, since no page went out.
TEST_F(SendOutTest, ARefusedMailIsAFailedSendWithTheServersReasonAndNothingCounted) {
  Receiver("R", "refused@example.com", 1);
  driver_.Add("click:BitBtn1");
  EXPECT_FALSE(layout_->SendOut(1, 2, ""));
  EXPECT_EQ(Mails(), 0);
  ASSERT_EQ(server_->Rows.size(), 1u);
  EXPECT_EQ(server_->Rows[0][7], "N");
  EXPECT_EQ(server_->Rows[0][8].rfind("Send e-Mail error! ", 0), 0u);
  // 550 is the SMTP reply for a mailbox that is not available. Finding it in the log row shows
  // that the server's own answer was passed on behind the fixed text.
  EXPECT_NE(server_->Rows[0][8].find("550"), AnsiString::npos) << server_->Rows[0][8];
  EXPECT_TRUE(server_->Counted.empty());
  EXPECT_TRUE(FindFiles(GetTempFolder(), "KROP19_*").empty());
}

// An empty receiver list counts as a send-out that did not succeed, and there is no receiver to
// write a log row for.
TEST_F(SendOutTest, NoReceiversSendNothing) {
  EXPECT_FALSE(layout_->SendOut(1, 2, ""));
  EXPECT_TRUE(server_->Rows.empty());
}

class FaxSendOutTest : public SendOutTest {
 protected:
  // Writing the ini file again replaces its content, so the mail settings of the base class are
  // gone for these tests. Each fax entry gives a server's name, its address and, after the bar,
  // the folder that takes its jobs.
  void SetUp() override {
    SendOutTest::SetUp();
    spool_ = root_ + "/spool1/";
    std::ofstream(client_ + "DravelloC.ini")
        << "[Fax Servers]\r\nFAX1=127.0.0.1|" << spool_ << "\r\nFAX2=10.0.0.9|" << root_ << "/spool2/\r\n";
    layout_->SendMode = 2;
  }
  void FaxReceiver(const AnsiString& key, const AnsiString& number, int page) {
    AddReceiverPage(layout_->SendReceiverList, key, "", number, TSendPage{page, "$$MOCTA", "TA200", "K='" + key + "'"});
  }
  std::vector<std::string> Jobs(const std::string& spool) const {
    std::vector<std::string> jobs;
    if (fs::exists(spool))
      for (const auto& entry : fs::directory_iterator(spool)) jobs.push_back(entry.path().filename());
    // A directory is listed in no fixed order, so the names are sorted. A spool folder that does
    // not exist yet gives an empty list and no error.
    std::sort(jobs.begin(), jobs.end());
    return jobs;
  }
  std::string spool_;
};

// Receiver A keeps the number of its first page although the second comes without one. Two jobs
// are expected for the three receivers, since NOFAX has no number and gets only a log row.
TEST_F(FaxSendOutTest, EachReceiverIsOneSpooledJobWithItsPagesAt200Dpi) {
  FaxReceiver("A", "021-5550001", 1);
  FaxReceiver("NOFAX", "", 2);
  FaxReceiver("A", "", 3);
  FaxReceiver("B", "021-5550002", 4);
  // The blanks inside the brackets must not keep the text from matching the FAX1 entry.
  EXPECT_TRUE(layout_->SendOut(2, 1, "FAX1( 127.0.0.1 )"));
  std::vector<std::string> jobs = Jobs(spool_);
  ASSERT_EQ(jobs.size(), 2u);
  // The job folders do not tell which receiver came first, so the numbers are compared as a set.
  std::set<std::string> numbers;
  for (const std::string& job : jobs) {
    std::string description;
    std::ifstream in(spool_ + job + "/job.txt");
    description.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(description.find("User=DS\r\n"), std::string::npos) << description;
    // The text "Number=" has 7 characters and each number in this test has 11, so exactly the
    // number is cut out.
    numbers.insert(description.substr(description.find("Number=") + 7, 11));
    // A side of 300 tenths of a millimetre is 30 mm, and 30 / 25.4 * 200 is 236.2, which explains
    // the expected 236 pixels. At the layout's 96 dpi the pages would be about 113 pixels wide.
    for (const auto& entry : fs::directory_iterator(spool_ + job))
      if (entry.path().extension() == ".jpg") EXPECT_EQ(IdentifyPicture(entry.path()), "JPEG 236x236");
  }
  EXPECT_EQ(numbers, (std::set<std::string>{"021-5550001", "021-5550002"}));
  // The higher resolution applies to the fax pages only, and the layout's own value must be back
  // afterwards.
  EXPECT_EQ(layout_->ExportDPI, 96);
  ASSERT_EQ(server_->Rows.size(), 3u);
  EXPECT_EQ(server_->Rows[1][8], "Not assign fax number!");
  EXPECT_EQ(server_->Counted.size(), 3u);
  EXPECT_TRUE(FindFiles(GetTempFolder(), "KROP19_*").empty());
}

// The first call must put its job into the second server's folder and leave the first one's empty.
// The second call names a server that the ini file does not have.
TEST_F(FaxSendOutTest, AServerTextNamesItsServerAndAnUnknownOneSendsNothing) {
  FaxReceiver("A", "1", 1);
  EXPECT_TRUE(layout_->SendOut(2, 1, "FAX2(10.0.0.9)"));
  EXPECT_EQ(Jobs(root_ + "/spool2/").size(), 1u);
  EXPECT_TRUE(Jobs(spool_).empty());
  EXPECT_FALSE(layout_->SendOut(2, 1, "FAX9(10.9.9.9)"));
  // The last row is taken because the successful call before has already logged one for the same
  // receiver.
  EXPECT_EQ(server_->Rows.back()[8], "Send Fax error!");
}

// A fax server whose jobs let the test press Cancel while the second
// receiver's pages are added.
TfrmZRBaseFmt* faxLayout = nullptr;
// Numbers the jobs across all server objects of a test. It lives outside the classes, as the
// layout pointer and the call log do, because the send-out creates the objects itself and the test
// cannot hand them anything.
int faxJobs = 0;
std::vector<std::string> faxCalls;

class TCancellingFaxJob : public TAutoObject {
 public:
  // The job's number is captured by value and stays the same in later calls, while faxJobs moves
  // on.
  explicit TCancellingFaxJob(int number) {
    Method("ConnectFaxServer", 1, [](Args&) { return Variant(true); });
    Method("AddFaxFile", 1, [number](Args&) {
      faxCalls.push_back("add " + std::to_string(number));
      // Clicks the dialog's Cancel button from inside the call, so the cancel arrives while the
      // second job is being filled and before it is sent.
      if (number == 2) faxLayout->SendOutDialog->btnCancel->Click();
      return Variant();
    });
    Method("SendFax", 4, [number](Args&) {
      faxCalls.push_back("send " + std::to_string(number));
      return Variant(true);
    });
    Method("DisconnectFaxServer", 0, [number](Args&) {
      faxCalls.push_back("disconnect " + std::to_string(number));
      return Variant();
    });
  }
};

class TCancellingFaxServer : public TAutoObject {
 public:
  TCancellingFaxServer() {
    // Each call makes a new job with the next number, so the numbers follow the order in which
    // receivers are served, from 1.
    Method("SendFax", 0, [](Args&) { return Variant(static_cast<IDispatch*>(new TCancellingFaxJob(++faxJobs))); });
  }
};

// Job 1 runs to its end. Job 2 gets its page and is then disconnected without being sent, and no
// job 3 is made. The log and the counts therefore hold receiver A alone, and the result is still
// true.
TEST_F(FaxSendOutTest, ACancelledFaxLeavesTheLaterReceiversUnsentAndUnlogged) {
  RegisterAutomationClass("QXRFAX.APP", [] { return static_cast<IDispatch*>(new TCancellingFaxServer); });
  faxLayout = layout_;
  // The counter and the call log keep their values outside the fixture, so they start afresh here;
  // the second job must carry the number 2 for the cancel to happen.
  faxJobs = 0;
  faxCalls.clear();
  FaxReceiver("A", "1", 1);
  FaxReceiver("B", "2", 2);
  FaxReceiver("C", "3", 3);
  EXPECT_TRUE(layout_->SendOut(2, 1, "FAX1(127.0.0.1)"));
  EXPECT_EQ(faxCalls, (std::vector<std::string>{"add 1", "send 1", "disconnect 1", "add 2", "disconnect 2"}));
  ASSERT_EQ(server_->Rows.size(), 1u);
  EXPECT_EQ(server_->Rows[0][6], "A");
  EXPECT_EQ(server_->Counted.size(), 1u);
  EXPECT_TRUE(FindFiles(GetTempFolder(), "KROP19_*").empty());
  // Replaces the cancelling class under the same name, because the registration would otherwise
  // stay in force for tests that expect the spooling server.
  RegisterFaxServer();
}

// Writes receivers into a string list and reads them back. The texts contain the characters the
// stored form uses between its parts, so a missing escape would cut a field or move it into the
// next one.
TEST(SendReceivers, KeysAndAddressesWithTheSeparatorsKeepTheirFields) {
  TStringList list;
  AddReceiverPage(&list, "k=1", "a|b@x;y", "", {1, "$$T", "C", "K='a;b,c=%'"});
  AddReceiverPage(&list, "K=1", "", "123", {2, "$$T", "C", "x"});  // another key: case counts
  // Page 3 joins the first receiver by its exact key. The address given with it is dropped in
  // favour of the one stored first.
  AddReceiverPage(&list, "k=1", "ignored", "", {3, "$$T", "C", "y"});
  std::vector<TSendReceiver> receivers = ReadReceivers(&list);
  // A lookup that ignored case would merge k=1 and K=1 and leave one receiver with three pages.
  ASSERT_EQ(receivers.size(), 2u);
  EXPECT_EQ(receivers[0].Key, "k=1");
  EXPECT_EQ(receivers[0].Email, "a|b@x;y");
  ASSERT_EQ(receivers[0].Pages.size(), 2u);
  EXPECT_EQ(receivers[0].Pages[0].Condition, "K='a;b,c=%'");
  EXPECT_EQ(receivers[0].Pages[1].Page, 3);
  EXPECT_EQ(receivers[1].Fax, "123");
}

}  // namespace
