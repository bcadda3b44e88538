// The shell's report commands through the real module and the real
// application server of the demo company, in its own process and as
// appserverd on loopback.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/ShellRun.h"

namespace {
// Without the order's material lines the report prints with the in-house layout of the first kind.
constexpr const char* PlainLayout = "--set chkMT=false ";

// For texts whose place in the output does not matter; ExpectInOrder checks the sequence as well.
bool Has(const std::string& output, const std::string& part) { return output.find(part) != std::string::npos; }

// Each test gets a fresh environment named after itself, so dropping a table or printing orders in
// one cannot change another. Shell builds a command line for the server within the process;
// OverLoopback wraps the same line in a script that runs it against appserverd.
class ShellReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = NewTestFolder("report-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) +
              "/environment";
    const TRun made = RunCommand(std::string(MAKE_ENVIRONMENT) + " " + folder_ + " " + BUILD_DIR);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a half-made
    // environment.
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    environment_ = "HARNOR_ROOT=" + folder_ + "/drives HARNOR_REGISTRY=" + folder_ + "/registry.reg ";
    // The environment's drive C: is the folder drives/c, so C:\Harnor in a shell argument and
    // harnor_ name the same place.
    harnor_ = folder_ + "/drives/c/Harnor";
  }
  std::string Shell(const std::string& command, const std::string& arguments) const {
    return environment_ + HARNOR_SHELL + " " + command + " --module " + KROP19C_MODULE + " " + arguments + " 2>&1";
  }
  // The script changes the server's and the client's settings in this test's environment, and they
  // stay changed afterwards. Tests that compare both ways therefore do the in-process run first.
  TRun OverLoopback(const std::string& command, const std::string& arguments) const {
    const std::string script = folder_ + "/loopback.sh";
    WriteLoopbackScript(script, harnor_, environment_, APPSERVERD, Shell(command, arguments));
    // The script reads the server's port through a process substitution, which bash has and a
    // plain sh may not.
    return RunCommand("bash " + script);
  }
  // The work orders are gone from the company's database, so reading them fails inside the server.
  void DropWorkOrders() const {
    // The ASSERT leaves this helper on failure, not the test that called it.
    ASSERT_EQ(RunCommand("sqlite3 " + harnor_ + "/Server/Data/RJDEMO.db 'DROP TABLE MOCTA'").ExitCode, 0);
  }

  std::string folder_, environment_, harnor_;
};
}  // namespace

TEST_F(ShellReportTest, HelpListsEveryCommandAndTheScriptedAnswers) {
  const TRun run = RunCommand(std::string(HARNOR_SHELL) + " --help");
  EXPECT_EQ(run.ExitCode, 0);
  for (const char* part : {"harnor-shell probe", "harnor-shell open", "harnor-shell run", "--set NAME=VALUE",
                           "harnor-shell keys", "harnor-shell export", "--type bmp|jpg|gif|pdf", "harnor-shell design",
                           "YesToAll", "default", "close", "click:NAME", "type:NAME=TEXT"})
    EXPECT_TRUE(Has(run.Output, part)) << part;
}

TEST_F(ShellReportTest, WrongArgumentsShowTheUsageAndFail) {
  // One mistake each: an unknown type, no prefix, no key, a setting without a name and a
  // resolution that is not a number. The four backslashes become two in the string and one after
  // the command shell has read it.
  for (const char* arguments : {"export --type tiff --prefix C:\\\\Harnor\\\\p 5101", "export --type pdf 5101", "keys",
                                "run --set =1", "export --type pdf --prefix p --dpi many 5101"}) {
    // The module is given in each case, so a missing --module cannot be what brings up the usage.
    const TRun run =
        RunCommand(environment_ + HARNOR_SHELL + " " + arguments + " --module " + KROP19C_MODULE + " 2>&1");
    EXPECT_EQ(run.ExitCode, 1) << arguments;
    EXPECT_TRUE(Has(run.Output, "usage: harnor-shell")) << arguments << "\n" << run.Output;
  }
}

TEST_F(ShellReportTest, AnUnknownControlStopsTheRunAndUnusedAnswersAreReported) {
  const TRun run = RunCommand(Shell("run", "--set edtNOSUCH=1 --answers OK"));
  EXPECT_EQ(run.ExitCode, 1);
  // Other lines may lie between these texts. The form is still destroyed and the controller freed
  // after the error, and the unused OK is counted last.
  ExpectInOrder(run.Output, {"notify $100 ncFormCreated\n", "Initialize: 0 (signed in)\n",
                             "the option form has no control named edtNOSUCH\n", "notify $130 ncFormDestroyed\n",
                             "controller freed\n", "1 scripted answer(s) were not used\n"});
  // The unknown control has to stop the run before the report command is sent.
  EXPECT_FALSE(Has(run.Output, "command 5"));
}

TEST_F(ShellReportTest, ARunThatSelectsNothingSaysSoAndFails) {
  const std::string arguments = std::string(PlainLayout) + "--set edtTA001=5999";
  // The list is built before the loop starts, and from left to right: both runs are over, the
  // in-process one first, when the first check is made.
  for (const TRun& run : {RunCommand(Shell("run", arguments)), OverLoopback("run", arguments)}) {
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    // The message says that no data meets the conditions; the command then fails, yet the form is
    // still taken down in order.
    ExpectInOrder(run.Output, {"set edtTA001=5999\n", "没有符合条件的资料", "command 5: -1 (failed)\n",
                               "notify $130 ncFormDestroyed\n"});
  }
}

TEST_F(ShellReportTest, APrintedRunWritesItsPagesToThePrintFolder) {
  const TRun run = RunCommand(Shell("run", std::string(PlainLayout) + "--set edtTA001=5101 --print"));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ExpectInOrder(run.Output, {"set edtTA001=5101\n", "command 5: 0 (done)\n", "controller freed\n"});
  // The glob has to match exactly one file, as pdftotext takes one PDF and one output, here "-"
  // for stdout. The test's fresh environment holds no pages of other runs.
  const TRun text = RunCommand("pdftotext " + folder_ + "/drives/print/KROP19_*.pdf - 2>&1");
  EXPECT_EQ(text.ExitCode, 0) << text.Output;
  EXPECT_TRUE(Has(text.Output, "5101")) << text.Output;
}

TEST_F(ShellReportTest, TheOptionFormTheHostOpensPrintsTheOrdersOfTheTypedDocumentType) {
  // The answers are used in turn: the first types 5101 into edtTA001, the second clicks btnOk,
  // which prints.
  const TRun open = RunCommand(Shell("open", "--answers 'type:edtTA001=5101,click:btnOk'"));
  EXPECT_EQ(open.ExitCode, 0) << open.Output;
  // Although btnOk was clicked, the form ends with Cancel and the shell with 0; the proof of
  // printing is the PDF read below.
  ExpectInOrder(open.Output, {"form frmKrop19 ", "ShowModal: 2 (Cancel)\n", "controller freed\n"});
  const std::string job = folder_ + "/drives/print/KROP19_*.pdf";
  const TRun text = RunCommand("pdftotext " + job + " - 2>&1");
  EXPECT_EQ(text.ExitCode, 0) << text.Output;
  EXPECT_TRUE(Has(text.Output, "5101")) << text.Output;
  // Every work order carries its barcode.
  EXPECT_NE(RunCommand("pdfimages -list " + job + " | tail -n +3 | wc -l").Output, "0\n");
}

TEST_F(ShellReportTest, ADataErrorNamesTheServerItsPortAndTheReason) {
  // Dropped after SetUp has built the database and before either run, so both servers meet the
  // same missing table.
  DropWorkOrders();
  const std::string arguments = std::string(PlainLayout) + "--set edtTA001=5101";
  const TRun inProcess = RunCommand(Shell("run", arguments));
  EXPECT_EQ(inProcess.ExitCode, 1) << inProcess.Output;
  ExpectInOrder(inProcess.Output,
                {"读取资料失败！服务器：127.0.0.1 端口：211", "no such table", "command 5: -1 (failed)\n"});
  // The loopback script writes ComputerName=localhost to the client profile, hence the other
  // server name. Its port is a free one that differs from run to run, so the expected text stops
  // before the number.
  const TRun loopback = OverLoopback("run", arguments);
  EXPECT_EQ(loopback.ExitCode, 1) << loopback.Output;
  ExpectInOrder(loopback.Output,
                {"读取资料失败！服务器：localhost 端口：", "no such table", "command 5: -1 (failed)\n"});
}

TEST_F(ShellReportTest, AHostRunOfAnOrderTypeWithoutOrdersFails) {
  // The sign-in succeeds in both runs; what fails is command 6, for a type that has no orders.
  for (const TRun& run : {RunCommand(Shell("keys", "5999")), OverLoopback("keys", "5999")}) {
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    ExpectInOrder(run.Output, {"Initialize: 0 (signed in)\n", "command 6: -1 (failed)\n", "controller freed\n"});
  }
}

TEST_F(ShellReportTest, AnExportByTheHostWritesOneFileAPageAndNamesThem) {
  // This is C:\Harnor\out of the export prefix below, seen from outside the shell.
  ASSERT_EQ(RunCommand("mkdir -p " + harnor_ + "/out").ExitCode, 0);
  // One order's pages: the host names the type and the number.
  TRun first =
      RunCommand("sqlite3 " + harnor_ + "/Server/Data/RJDEMO.db \"SELECT MIN(TA002) FROM MOCTA WHERE TA001='5101'\"");
  ASSERT_EQ(first.ExitCode, 0);
  // sqlite3 ends its row with a line break. Left in, it would cut the command line in two, since
  // the number stands in the middle of it.
  const std::string number = first.Output.substr(0, first.Output.find('\n'));
  // The single quotes keep the command shell from taking the backslashes as escapes. The two names
  // keep the files of the two runs apart.
  const auto arguments = [&number](const char* name) {
    return std::string("--type pdf --prefix 'C:\\Harnor\\out\\") + name + "' 5101 " + number;
  };
  const TRun inProcess = RunCommand(Shell("export", arguments("local")));
  const TRun loopback = OverLoopback("export", arguments("remote"));
  for (const auto& [run, name] : {std::pair{inProcess, "local"}, std::pair{loopback, "remote"}}) {
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    // The name and the ending are looked for separately, so whatever the export puts between them,
    // such as a page number, does not matter.
    ExpectInOrder(run.Output,
                  {"command 11: 0 (done)\n", std::string("file written: ") + name, ".pdf\n", "controller freed\n"});
  }
}

// The layout with shipping marks creates the document server the shell
// registers; the demo company's mark pictures print from its database.
TEST_F(ShellReportTest, APrintedRunWithShippingMarksCarriesTheKeptMarkPictures) {
  // Printed and not yet printed orders alike: the second run follows a print.
  const std::string arguments = "--set chkMT=true --set chkKHMT=true --set cboTA031=2 --set edtTA001=5101 --print";
  // In process first, because the loopback script changes the settings. Both runs use one
  // database, so the second meets orders that the first has printed.
  for (const bool loopback : {false, true}) {
    SCOPED_TRACE(loopback ? "over loopback" : "in process");
    const TRun run = loopback ? OverLoopback("run", arguments) : RunCommand(Shell("run", arguments));
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    ExpectInOrder(run.Output, {"set chkKHMT=true\n", "command 5: 0 (done)\n", "controller freed\n"});
    // pdfimages takes one file at a time, so the loop lists the images of each PDF the run left.
    const TRun images = RunCommand("for f in " + folder_ + "/drives/print/KROP19_*.pdf; do pdfimages -list $f; done");
    // These are the width, height and colour columns of the list, with the spacing pdfimages gives
    // them: a picture of 240 by 120 pixels in RGB.
    EXPECT_TRUE(Has(images.Output, "   240   120  rgb")) << images.Output;
    // Without this the loopback run could pass on the pictures of the in-process run.
    RunCommand("rm -f " + folder_ + "/drives/print/KROP19_*.pdf");
  }
}
