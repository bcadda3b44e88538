// The mail object against a real mail server on loopback (aiosmtpd): the
// object model the send-out calls, the message a mail program reads back,
// STARTTLS required or offered, and failures that carry the server's reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/automation/ComObj.h"
#include "platform/office/MailApplication.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "tests/platform/libs/LocalFileServer.h"
#include "tests/platform/libs/OutsideTool.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

const char* const SystemPython = "/usr/bin/python3";

std::string Read(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a mail server process for a test, points the client's ini file at it and sends through the
// mail object. The order matters: StartServer, then Profile, which needs the port, then Send, and
// ReadBack for what arrived.
class MailApplicationTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    RegisterMailApplication();
    client_ = root_ + "/c/Harnor/Client/";
    received_ = base_ + "/received/";
    fs::create_directories(client_);
    fs::create_directories(received_);
    SetSuiteValue("ClientPath", "C:\\Harnor\\Client\\");
  }
  void TearDown() override {
    // The server stops first, before the base class ends the folders it writes to.
    server_.reset();
    LogFoldersTest::TearDown();
  }

  // With tls, makes a key and a self-signed certificate valid for one day and passes both to the
  // server. A failed ASSERT here leaves only this helper, not the calling test.
  void StartServer(bool tls = false) {
    std::vector<std::string> argv{SystemPython, "-u", SMTP_SINK, received_};
    if (tls) {
      std::string output;
      ASSERT_EQ(RunTool("openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + base_ + "/key.pem' -out '" + base_ +
                            "/cert.pem' -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1",
                        output),
                0)
          << output;
      argv.push_back(base_ + "/cert.pem");
      argv.push_back(base_ + "/key.pem");
    }
    server_ = std::make_unique<TLoopbackServer>(argv);
    ASSERT_GT(server_->Port(), 0);
  }
  // Needs a started server for its port. Each call rewrites the file, and the extra lines join the
  // [Mail] section, so each must bring its own line break.
  void Profile(const std::string& extra = "") {
    std::ofstream(client_ + "DravelloC.ini")
        << "[Mail]\r\nServer=smtp://127.0.0.1:" << server_->Port() << "\r\nFrom=erp@example.com\r\n"
        << extra;
  }
  // A mail made and sent as the send-out does.
  void Send(const AnsiString& to, const AnsiString& subject, const std::vector<std::string>& files) {
    Variant outlook = CreateOleObject("Outlook.Application");
    Variant mapi = outlook.Call("GetNamespace", {Variant(AnsiString("MAPI"))});
    Variant item = mapi.Call("GetDefaultFolder", {Variant(int32_t{6})}).Get("Items").Call("Add");
    item.Set("To", Variant(to));
    item.Set("Subject", Variant(subject));
    for (const std::string& file : files) item.Get("Attachments").Call("Add", {Variant(AnsiString(file))});
    item.Call("Send");
  }
  // Received mails are files numbered from 1, as in 1.eml. The script prints the headers and
  // attachments of one mail and writes the attachments to folder.
  std::string ReadBack(int number, const std::string& folder) {
    fs::create_directories(folder);
    std::string output;
    EXPECT_EQ(RunTool(std::string(SystemPython) + " '" + READ_MAIL + "' '" + received_ + std::to_string(number) +
                          ".eml' '" + folder + "'",
                      output),
              0)
        << output;
    return output;
  }

  std::string client_, received_;
  std::unique_ptr<TLoopbackServer> server_;
};

TEST_F(MailApplicationTest, AMailWithTwoAttachmentsArrivesAsAMailProgramReadsIt) {
  StartServer();
  Profile();
  std::string first = base_ + "/KROP19_20240115_5101-1.gif", second = base_ + "/KROP19_20240115_5101-2.gif";
  std::ofstream(first, std::ios::binary) << std::string("GIF89a\0\1\2\3", 10);
  // 5000 bytes of 0xFF are not valid text, so the comparison below shows that binary content
  // survives the transfer.
  std::ofstream(second, std::ios::binary) << std::string(5000, '\xff');
  Send("buyer@example.com", "Harnor-ERP 工单", {first, second});
  std::string output = ReadBack(1, base_ + "/out");
  EXPECT_NE(output.find("Receivers: buyer@example.com"), std::string::npos) << output;
  // The subject is GB text here and UTF-8 in the mail.
  EXPECT_NE(output.find("Subject: " + ConvertCodePage("Harnor-ERP 工单", CP_ACP, CP_UTF8)), std::string::npos);
  EXPECT_NE(output.find("Attachment: KROP19_20240115_5101-1.gif image/gif"), std::string::npos) << output;
  EXPECT_EQ(Read(base_ + "/out/KROP19_20240115_5101-1.gif"), Read(first));
  EXPECT_EQ(Read(base_ + "/out/KROP19_20240115_5101-2.gif"), Read(second));
}

TEST_F(MailApplicationTest, AMailWithoutSubjectHasNoSubject) {
  StartServer();
  Profile();
  Send("a@example.com", "", {});
  // The line must end right after the colon and the space, with no placeholder text.
  EXPECT_NE(ReadBack(1, base_ + "/out").find("Subject: \n"), std::string::npos);
}

TEST_F(MailApplicationTest, StartTlsIsUsedWhenOfferedAndRequiredWhenTheProfileSaysSo) {
  StartServer(true);
  // The certificate signs itself, so it serves as its own CA file.
  Profile("CAFile=" + base_ + "/cert.pem\r\n");
  Send("a@example.com", "over TLS", {});
  EXPECT_NE(ReadBack(1, base_ + "/out").find("Subject: over TLS"), std::string::npos);

  // The certificate is checked: without its CA file the server is not trusted.
  Profile();
  EXPECT_THROW(Send("a@example.com", "untrusted", {}), EOleError);
  // The untrusted mail would have been the second one, so 2.eml must not exist.
  EXPECT_FALSE(fs::exists(received_ + "2.eml"));
}

TEST_F(MailApplicationTest, FailuresRaiseWithTheReason) {
  StartServer();
  // The server runs without a certificate, so a profile that requires STARTTLS must fail instead
  // of sending in the clear.
  Profile("StartTLS=Required\r\n");
  EXPECT_THROW(Send("a@example.com", "plain", {}), EOleError);
  Profile();
  try {
    Send("refused@example.com", "x", {});
    ADD_FAILURE() << "sent";
  } catch (const EOleError& e) {
    // 550 is the SMTP code for a refused mailbox, so the server's own reply has to reach the
    // message.
    EXPECT_NE(e.Message.find("550"), AnsiString::npos) << e.Message;
  }
  // A password written plainly into the profile is refused, and the error must not repeat it.
  Profile("User=erp\r\nPassword=hunter2\r\n");
  try {
    Send("a@example.com", "x", {});
    ADD_FAILURE() << "sent";
  } catch (const EOleError& e) {
    EXPECT_NE(e.Message.find("no reference"), AnsiString::npos) << e.Message;
    EXPECT_EQ(e.Message.find("hunter2"), AnsiString::npos);
  }
  EXPECT_THROW(Send("", "x", {}), EOleError);
  std::ofstream(client_ + "DravelloC.ini") << "[Mail]\r\nServer=http://127.0.0.1/\r\nFrom=a@b\r\n";
  EXPECT_THROW(Send("a@example.com", "x", {}), EOleError);
  // None of the attempts above may have delivered anything.
  EXPECT_TRUE(fs::is_empty(received_));
}

}  // namespace
