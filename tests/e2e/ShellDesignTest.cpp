// The shell's design command through the real module and the real
// application server of the demo company: a design session run as steps,
// saved under a name, and a printed run with the saved layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/ShellRun.h"

namespace {

bool Has(const std::string& output, const std::string& part) { return output.find(part) != std::string::npos; }

// The folder the design command names for its pictures.
std::string PictureFolder(const std::string& output) {
  const std::string intro = "design pictures in ";
  const size_t at = output.find(intro);
  if (at == std::string::npos) return {};
  return output.substr(at + intro.size(), output.find('\n', at) - at - intro.size());
}

class ShellDesignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = NewTestFolder("design-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) +
              "/environment";
    const TRun made = RunCommand(std::string(MAKE_ENVIRONMENT) + " " + folder_ + " " + BUILD_DIR);
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    environment_ = "HARNOR_ROOT=" + folder_ + "/drives HARNOR_REGISTRY=" + folder_ + "/registry.reg ";
  }
  std::string Shell(const std::string& command, const std::string& arguments) const {
    return environment_ + HARNOR_SHELL + " " + command + " --module " + KROP19C_MODULE + " " + arguments + " 2>&1";
  }

  std::string folder_, environment_;
};

TEST_F(ShellDesignTest, AStepwiseSessionSavesTheLayoutAndTheNextRunPrintsIt) {
  // The in-house layout of the first kind, with the factory's address, which the report does not select.
  const TRun design = RunCommand(
      Shell("design",
            "--set cboFormStyleName=0 --set edtTA001=5101 --answers 'Yes,type:edtValue=厂址格式' --steps "
            "'select:lblTA045; move:80,0; set:Caption=预计包装数量:; drag:lvExtending#CMSMBMB003,QRGroup,420,196; "
            "key:Ctrl+F12'"));
  EXPECT_EQ(design.ExitCode, 0) << design.Output;
  ExpectInOrder(design.Output, {"click btnDesign\n", "design pictures in ", "你是否想要保存呢?", "form frmInputQuery",
                                "design steps done\n", "controller freed\n"});
  const std::string pictures = PictureFolder(design.Output);
  const TRun stored =
      RunCommand("sqlite3 " + folder_ + "/drives/c/Harnor/Server/Data/RJDEMO.db 'SELECT NT002 FROM WARRANT'");
  EXPECT_EQ(stored.Output, "厂址格式\n");
  for (int step = 1; step <= 5; ++step)
    EXPECT_TRUE(std::filesystem::exists(pictures + "step-" + std::to_string(step) + ".png")) << pictures << step;

  const TRun run = RunCommand(Shell("run", "--set cboFormStyleName=1 --set edtTA001=5101 --print"));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  const TRun text = RunCommand("pdftotext " + folder_ + "/drives/print/KROP19_*.pdf - 2>&1");
  EXPECT_TRUE(Has(text.Output, "预计包装数量:")) << text.Output;
  // The address as far as its field's width shows it.
  EXPECT_TRUE(Has(text.Output, "江苏省苏州市工业园区星湖街")) << text.Output;
}

TEST_F(ShellDesignTest, ADesignerTheStepsLeaveOnOffersItsChangesWhenTheModuleIsFreed) {
  const TRun run = RunCommand(
      Shell("design", "--set cboFormStyleName=0 --set edtTA001=5101 --answers No --steps 'select:lblTA045'"));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ExpectInOrder(run.Output, {"design steps done\n", "你是否想要保存呢?", "controller freed\n"});
}

TEST_F(ShellDesignTest, AStepThatDoesNotFitEndsTheCommandWithItsReason) {
  const TRun run =
      RunCommand(Shell("design", "--set cboFormStyleName=0 --set edtTA001=5101 --steps 'select:lblNOSUCH'"));
  EXPECT_EQ(run.ExitCode, 1) << run.Output;
  ExpectInOrder(run.Output,
                {"click btnDesign\n", "Designer step not understood: select:lblNOSUCH\n", "controller freed\n"});
}

TEST_F(ShellDesignTest, WithoutStepsTheUsageIsShown) {
  const TRun run = RunCommand(Shell("design", "--set edtTA001=5101"));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(Has(run.Output, "harnor-shell design --module FILE")) << run.Output;
}

}  // namespace
