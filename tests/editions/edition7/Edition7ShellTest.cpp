// The edition-7 module through the real client shell and the demo company.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/e2e/ShellRun.h"

namespace {
bool Has(const std::string& output, const std::string& part) { return output.find(part) != std::string::npos; }

class Edition7ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeEnvironment(""); }
  // A fresh demo company in a folder of the test's own; printing counts
  // prints, so each run that prints needs one.
  void MakeEnvironment(const std::string& suffix) {
    folder_ = NewTestFolder("edition7-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                            suffix) +
              "/environment";
    const TRun made = RunCommand(std::string(MAKE_ENVIRONMENT) + " " + folder_ + " " + BUILD_DIR);
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    environment_ = "HARNOR_ROOT=" + folder_ + "/drives HARNOR_REGISTRY=" + folder_ + "/registry.reg ";
  }
  // A stored layout of the outsourced work order that prints its amount in
  // capitals (the designed one leaves the text to the designer), under the
  // same name for the layout the form starts with, so that the name stays
  // chosen when the run registers the outsourced one.
  void StoreCapitalsLayout() const {
    const std::string sql = folder_ + "/capitals.sql";
    std::ofstream(sql) << "INSERT INTO WARRANT (NT001, NT002, NT003, NT004, NT005, COMPANY, CREATOR, FLAG) VALUES"
                          " ('TfrmKrop19Fmt_6', 'CAPS', '1', 'inherited frmKrop19Fmt_6: TfrmKrop19Fmt_6\n"
                          "  inherited QuickRep1: TQuickRep\n    inherited QRGroup: TQRGroup\n"
                          "      inherited txtTOTALCD: TQRDBText\n        Enabled = True\n      end\n    end\n"
                          "  end\nend\n', 1, 'RJ01', 'DS', 1),"
                          " ('TfrmKrop19Fmt_5', 'CAPS', '1', 'inherited frmKrop19Fmt_5: TfrmKrop19Fmt_5\nend\n', 1,"
                          " 'RJ01', 'DS', 1);\n";
    const TRun stored = RunCommand("sqlite3 " + folder_ + "/drives/c/Harnor/Server/Data/RJDEMO.db < " + sql + " 2>&1");
    ASSERT_EQ(stored.ExitCode, 0) << stored.Output;
  }
  TRun Shell(const std::string& command, const std::string& module, const std::string& arguments = "") const {
    return RunCommand(environment_ + HARNOR_SHELL + " " + command + " --module " + module + " " + arguments + " 2>&1");
  }

  std::string folder_, environment_;
};
}  // namespace

TEST_F(Edition7ShellTest, TheShellSignsInThroughTheEdition7ModuleAsThroughEdition9) {
  for (const std::string module : {KROP19C_EDITION7_MODULE, KROP19C_MODULE}) {
    const TRun run = Shell("probe", module, "--user DS --company RJ01 --db RJDEMO");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.Output, "module: " + module +
                              "\n"
                              "GetVersion: \n"
                              "IsEmpty: true\n"
                              "GetVisible: 0\n"
                              "GetHandle: 0\n"
                              "notify $100\n"
                              "Initialize: 0\n"
                              "GetLoginInfo: [DS] [RJ01] [KROP19] []\n"
                              "notify $130\n"
                              "controller freed\n");
  }
}

TEST_F(Edition7ShellTest, TheEdition7ModuleCarriesNoSharedLibraryPackageOfItsOwn) {
  const TRun needed = RunCommand(std::string("objdump -p ") + KROP19C_EDITION7_MODULE + " | grep NEEDED");
  EXPECT_TRUE(Has(needed.Output, "libqxshare.so")) << needed.Output;
  const TRun edition9 = RunCommand(std::string("objdump -p ") + KROP19C_MODULE + " | grep NEEDED");
  EXPECT_FALSE(Has(edition9.Output, "libqxshare.so")) << edition9.Output;
}

TEST_F(Edition7ShellTest, TheEdition7ModuleEmbedsNoResourceOfTheDailyLayoutsItLeavesOut) {
  // Each embedded resource carries its file name, as the loader's messages name it.
  const auto resources = [](const std::string& module, const std::string& pattern) {
    return RunCommand("strings -a " + module + " | grep -c -x '" + pattern + "'").Output;
  };
  const std::string daily = R"(reports/krop19/KROP19BFmtF_[1-6]\.form)";
  const std::string workOrder = R"(reports/krop19/Krop19FmtF_[1-6]\.e7\.form)";
  EXPECT_EQ(resources(KROP19C_EDITION7_MODULE, daily), "0\n");
  EXPECT_EQ(resources(KROP19C_EDITION7_MODULE, workOrder), "6\n");
  EXPECT_EQ(resources(KROP19C_MODULE, daily), "6\n");
}

TEST_F(Edition7ShellTest, PrintedWorkOrdersCarryNoBarcodeInEdition7) {
  struct {
    std::string Module;
    bool Barcodes;
    const char* Folder;
  } cases[] = {{KROP19C_EDITION7_MODULE, false, "-7"}, {KROP19C_MODULE, true, "-9"}};
  for (const auto& c : cases) {
    MakeEnvironment(c.Folder);
    const std::string print = folder_ + "/drives/print";
    const TRun run = Shell("run", c.Module, "--set chkMT=false --set edtTA001=5101 --print");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_TRUE(Has(run.Output, "command 5: 0 (done)\n")) << run.Output;
    const TRun text = RunCommand("pdftotext " + print + "/KROP19_*.pdf - 2>&1");
    EXPECT_EQ(text.ExitCode, 0) << text.Output;
    EXPECT_TRUE(Has(text.Output, "5101")) << text.Output;
    // The barcode is the only picture of a plain in-house work order.
    const TRun images = RunCommand("pdfimages -list " + print + "/KROP19_*.pdf | tail -n +3 | wc -l");
    EXPECT_EQ(images.Output != "0\n", c.Barcodes) << c.Module << ": " << images.Output;
  }
}

TEST_F(Edition7ShellTest, TheHostOpensTheFormAndPrintsByKeysThroughTheEdition7Module) {
  const TRun open = Shell("open", KROP19C_EDITION7_MODULE);
  EXPECT_EQ(open.ExitCode, 0) << open.Output;
  EXPECT_TRUE(Has(open.Output, "ShowModal: ")) << open.Output;
  const TRun keys = Shell("keys", KROP19C_EDITION7_MODULE, "--print 5101");
  EXPECT_EQ(keys.ExitCode, 0) << keys.Output;
  EXPECT_TRUE(Has(keys.Output, "command 6: 0 (done)\n")) << keys.Output;
  const std::string job = folder_ + "/drives/print/KROP19_*.pdf";
  EXPECT_TRUE(Has(RunCommand("pdftotext " + job + " - 2>&1").Output, "5101"));
  EXPECT_EQ(RunCommand("pdfimages -list " + job + " | tail -n +3 | wc -l").Output, "0\n");
}

TEST_F(Edition7ShellTest, TheOptionFormTheHostOpensPrintsTheTypedOrdersWithoutBarcodeInEdition7) {
  struct {
    std::string Module;
    bool Barcodes;
    const char* Folder;
  } cases[] = {{KROP19C_EDITION7_MODULE, false, "-7"}, {KROP19C_MODULE, true, "-9"}};
  for (const auto& c : cases) {
    MakeEnvironment(c.Folder);
    // The document type is typed as a user types it; Print then prints on the form's printer.
    const TRun open = Shell("open", c.Module, "--answers 'type:edtTA001=5101,click:btnOk'");
    EXPECT_EQ(open.ExitCode, 0) << open.Output;
    EXPECT_FALSE(Has(open.Output, "dialog ")) << open.Output;
    const std::string job = folder_ + "/drives/print/KROP19_*.pdf";
    const TRun text = RunCommand("pdftotext " + job + " - 2>&1");
    EXPECT_EQ(text.ExitCode, 0) << c.Module << ": " << text.Output;
    EXPECT_TRUE(Has(text.Output, "5101")) << c.Module << ": " << text.Output;
    // Leaving the document type for Print loads its voucher name and sign-off lines, as a user's entry does.
    for (const char8_t* part : {u8"厂内工单", u8"核准："})
      EXPECT_TRUE(Has(text.Output, reinterpret_cast<const char*>(part))) << c.Module << ": " << text.Output;
    const TRun images = RunCommand("pdfimages -list " + job + " | tail -n +3 | wc -l");
    EXPECT_EQ(images.Output != "0\n", c.Barcodes) << c.Module << ": " << images.Output;
  }
}

TEST_F(Edition7ShellTest, AnOutsourcedVoucherPrintsItsAmountInCapitalsOnItsLastPageOnly) {
  struct {
    std::string Module;
    bool MaskedBeforeLastPage;
    bool Barcodes;
    const char* Folder;
  } cases[] = {{KROP19C_EDITION7_MODULE, true, false, "-7"}, {KROP19C_MODULE, false, true, "-9"}};
  for (const auto& c : cases) {
    MakeEnvironment(c.Folder);
    StoreCapitalsLayout();
    // Every outsourced order of type 5201, on the stored layout (item 1 after
    // "<New>"), totals not on every page.
    const TRun run = Shell("run", c.Module,
                           "--set cboTA030=1 --set edtTA001=5201 --set cboTA011=5 --set cboTA031=2 "
                           "--set cboFormStyleName=1 --set chkTotalPrint=false --print");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const std::string job = folder_ + "/drives/print/KROP19_*.pdf";
    const TRun text = RunCommand("pdftotext -layout " + job + " - 2>&1");
    ASSERT_EQ(text.ExitCode, 0) << text.Output;
    // The barcodes are the only pictures of outsourced work orders without shipping marks.
    const TRun images = RunCommand("pdfimages -list " + job + " | tail -n +3 | wc -l");
    EXPECT_EQ(images.Output != "0\n", c.Barcodes) << c.Module << ": " << images.Output;
    std::istringstream pages(text.Output);
    std::string page;
    const std::regex pageOfVoucher(R"((\d+) / (\d+))");
    int thirdPages = 0;
    // pdftotext writes UTF-8, whatever the literals here become.
    const std::string yuan(reinterpret_cast<const char*>(u8"元"));
    while (std::getline(pages, page, '\f')) {
      std::smatch numbers;
      if (!std::regex_search(page, numbers, pageOfVoucher)) continue;
      const int number = std::stoi(numbers[1]), count = std::stoi(numbers[2]);
      const bool masked = c.MaskedBeforeLastPage && number < count;
      EXPECT_EQ(Has(page, "***********.**"), masked) << c.Module << " page " << number << " of " << count;
      EXPECT_EQ(Has(page, yuan), !masked) << c.Module << " page " << number << " of " << count;
      if (number == 3 && count == 3) ++thirdPages;
    }
    EXPECT_GT(thirdPages, 0) << c.Module << ": no voucher of three pages\n" << text.Output;
  }
}
