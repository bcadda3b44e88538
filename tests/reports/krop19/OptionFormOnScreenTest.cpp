// The work-order report on a real screen, worked by a user: the module's
// option form runs as a window of an X server of the test's own (Xvfb), and
// xdotool types, clicks and presses keys as a person would. The user types a
// date range, picks a factory through F2, ticks a check box, switches pages
// with Ctrl+Tab and previews; the preview comes up maximised, turns a page,
// zooms and prints; then the option form is closed by its title bar's close
// button. The screen shows the pixels of the form's own PNG.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "contract/PluginController.h"
#include "library/BtChkBox.h"
#include "library/SelectPnl.h"
#include "peers/shell/HostApplication.h"
#include "peers/shell/HostDatabase.h"
#include "peers/shell/InProcessServer.h"
#include "peers/shell/ShellDocumentSession.h"
#include "peers/shell/ShellSignIn.h"
#include "platform/automation/ComObj.h"
#include "platform/office/OfficeServers.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRPrinter.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Display.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRPreviewF.h"
#include "reports/krop19/Krop19OptF.h"
#include "tests/e2e/ShellRun.h"
#include "tests/support/ScreenPicture.h"
#include "tests/support/XServer.h"

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

// A modal form as the user finds it on the screen: its window and where its controls lie in it.
struct TShownForm {
  std::string ClassName;
  uint32_t Window = 0;
  std::map<std::string, TPoint> At;
  int CtrlTabs = 0;  // presses of Ctrl+Tab from the shown page to the page of the check box
};

// What the program tells the user's thread: each modal form once its window
// is up, and each modal run that ended.
class TWindowBoard {
 public:
  void Shown(const TShownForm& form) {
    std::lock_guard guard(lock_);
    shown_.push_back(form);
    changed_.notify_all();
  }
  void Ended(const std::string& className) {
    std::lock_guard guard(lock_);
    ++ended_[className];
    changed_.notify_all();
  }
  // The next window of className not taken yet; Window 0 when none came in time.
  TShownForm Next(const std::string& className) {
    std::unique_lock guard(lock_);
    TShownForm found;
    changed_.wait_for(guard, std::chrono::seconds(60), [&] {
      for (size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i].ClassName == className && !taken_[i]) {
          taken_[i] = true;
          found = shown_[i];
          return true;
        }
      return false;
    });
    return found;
  }
  bool WaitEnded(const std::string& className, int count) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, std::chrono::seconds(60), [&] { return ended_[className] >= count; });
  }
  std::string Names() {
    std::lock_guard guard(lock_);
    std::string names;
    for (const TShownForm& form : shown_) names += form.ClassName + " ";
    return names;
  }
  // Every window shown, the latest first.
  std::vector<uint32_t> Windows() {
    std::lock_guard guard(lock_);
    std::vector<uint32_t> windows;
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) windows.push_back(it->Window);
    return windows;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<TShownForm> shown_;
  std::map<size_t, bool> taken_;
  std::map<std::string, int> ended_;
};

// Runs each modal form as the display does, telling the board about it;
// Look sees the form on the main thread once its window is painted and once
// the user ended it.
class TBoardDriver : public TDisplayUIDriver {
 public:
  TBoardDriver(TDisplay& display, TWindowBoard& board) : TDisplayUIDriver(display), display_(display), board_(board) {}
  void RunModal(TForm& form) override {
    display_.RunUntil([&] { return display_.WindowOf(form) != 0; }, 20000);
    TShownForm shown{std::string(form.ClassName()), display_.WindowOf(form), {}, 0};
    Look(form, shown, false);
    board_.Shown(shown);
    TDisplayUIDriver::RunModal(form);
    Look(form, shown, true);
    board_.Ended(shown.ClassName);
  }
  std::function<void(TForm&, TShownForm&, bool ended)> Look = [](TForm&, TShownForm&, bool) {};

 private:
  TDisplay& display_;
  TWindowBoard& board_;
};

TPoint CentreIn(TForm& form, TControl& control) {
  TPoint centre = control.ClientToScreen(TPoint{control.Width() / 2, control.Height() / 2});
  TPoint origin = form.ClientToScreen(TPoint{0, 0});
  return {centre.X - origin.X, centre.Y - origin.Y};
}

TControl* Named(TForm& form, const char* name) { return As<TControl>(form.FindComponent(name)); }

std::string Digits(const AnsiString& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// What the main thread saw of the forms, read after the run.
struct TSeen {
  std::string DateFrom, DateTo, Factory, FirstPickRow, Messages;
  bool CheckedBefore = false, CheckedAfter = false;
  int PageBefore = -1, PageAfter = -1;
  TWindowState PreviewState = wsNormal;
  int PreviewWidth = 0, PreviewHeight = 0;
  int PreviewPage = 0, PreviewPages = 0, ZoomBefore = 0, ZoomAfter = 0;
};

class OptionFormOnScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = TXServer::Missing({"Xvfb", "xdotool", "import"});
    if (!missing.empty()) GTEST_SKIP() << missing << " not installed";
    ASSERT_TRUE(x_.Start(ScreenWidth, ScreenHeight)) << "Xvfb did not start";
    folder_ = NewTestFolder("option-form-on-screen");
    const std::string environment = folder_ + "/environment";
    const TRun made = RunCommand(std::string(MAKE_ENVIRONMENT) + " " + environment + " " + BUILD_DIR);
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    // Print jobs go to the print folder beneath the drive root, where the program may write.
    printFolder_ = environment + "/drives/print";
    // This program is the shell here: the environment is its own.
    setenv("HARNOR_ROOT", (environment + "/drives").c_str(), 1);
    setenv("HARNOR_REGISTRY", (environment + "/registry.reg").c_str(), 1);
    unsetenv("HARNOR_PRINT_FOLDER");
  }

  // Runs an xdotool command on the test's display; true when it did.
  bool Xdo(const std::vector<std::string>& words) {
    std::vector<std::string> command{"env", "DISPLAY=" + x_.Name(), "xdotool"};
    command.insert(command.end(), words.begin(), words.end());
    pid_t pid = Spawn(command);
    return pid > 0 && WaitFor(pid) == 0;
  }
  bool Click(const TShownForm& form, const std::string& control) {
    auto at = form.At.find(control);
    if (at == form.At.end()) return false;
    return Xdo({"mousemove", "--window", std::to_string(form.Window), std::to_string(at->second.X),
                std::to_string(at->second.Y), "click", "1"});
  }

  TXServer x_;
  std::string folder_, printFolder_;
};

TEST_F(OptionFormOnScreenTest, AUserWorksTheOptionFormPreviewsPrintsAndClosesIt) {
  // The test program starts the report as the stand-alone program does: the
  // form signs itself in with the stand-alone user of the shell's settings.
  const TShellSettings settings;
  const AnsiString user = settings.Value("Stand-alone", "StandAloneUserID", "");
  const AnsiString company = settings.Value("Stand-alone", "StandAloneCompanyID", "");
  const AnsiString companyDB = settings.Value("Stand-alone", "StandAloneCompanyDB", "");
  AnsiString why, password;
  RegisterInProcessServer(why);
  std::ostringstream hostOutput;
  RegisterAutomationClass("BrennixWorkCenter.Manager", [&] {
    return new THostApplication(std::make_shared<THostDatabase>(user, company, companyDB), settings, hostOutput);
  });
  ASSERT_TRUE(ReadSignInPassword(settings, "Stand-alone", "StandAlonePassword", password, why)) << why;
  ASSERT_TRUE(SignInShellUser({user, password}, why)) << why;
  RegisterOfficeServers(CurrentDocumentSession);
  const TShellDocumentSession documents(user, company, companyDB);

  TDisplay display(AnsiString(x_.Name()));
  TWindowBoard board;
  TBoardDriver driver(display, board);
  TUIDriver* previous = SetUIDriver(&driver);
  const std::string shot = folder_ + "/screen.png", picture = GetTempFolder() + "option-form.png";
  TSeen seen;
  TfrmKrop19* options = nullptr;
  driver.Look = [&](TForm& form, TShownForm& shown, bool ended) {
    if (auto* optionForm = As<TfrmKrop19>(&form)) {
      auto* pages = As<TPageControl>(Named(form, "pgOption"));
      auto* check = As<TBitCheckBox>(Named(form, "chkPriceRight"));
      if (ended) {
        seen.DateFrom = Digits(optionForm->splTA009->edBegin->Text());
        seen.DateTo = Digits(optionForm->splTA009->edFinal->Text());
        seen.Factory = std::string(As<TEdit>(Named(form, "edtTA019"))->Text());
        seen.CheckedAfter = check->Checked();
        return;
      }
      options = optionForm;
      EXPECT_TRUE(PaintToPNG(form, ConvertCodePage(picture, CP_UTF8, CP_ACP)));
      shown.At["dateFrom"] = CentreIn(form, *optionForm->splTA009->edBegin);
      shown.At["dateTo"] = CentreIn(form, *optionForm->splTA009->edFinal);
      for (const char* name :
           {"edtTA001", "edtTA019", "cboTA011", "cboTA013", "cboTA031", "chkPriceRight", "btnPreview"})
        shown.At[name] = CentreIn(form, *Named(form, name));
      seen.CheckedBefore = check->Checked();
      seen.PageBefore = pages->ActivePageIndex();
      auto* target = As<TTabSheet>(Named(form, "TabSheet1"));
      for (int i = pages->ActivePageIndex(); pages->Pages(i) != target; i = (i + 1) % pages->PageCount())
        if (pages->Pages((i + 1) % pages->PageCount())->TabVisible()) ++shown.CtrlTabs;
    } else if (auto* preview = As<TfrmZRPreview>(&form)) {
      if (ended) {
        seen.PreviewPage = preview->QRPreview->PageNumber();
        seen.ZoomAfter = preview->QRPreview->Zoom();
        return;
      }
      seen.PreviewState = preview->WindowState();
      seen.PreviewWidth = preview->Width();
      seen.PreviewHeight = preview->Height();
      seen.PreviewPages = preview->QRPreview->QRPrinter() ? preview->QRPreview->QRPrinter()->PageCount() : 0;
      seen.ZoomBefore = preview->QRPreview->Zoom();
      seen.PageAfter = As<TPageControl>(Named(*options, "pgOption"))->ActivePageIndex();
      for (const char* name : {"btnNextPage", "btnZoomToWidth", "btnPrint", "btnExit"})
        shown.At[name] = CentreIn(form, *Named(form, name));
    } else {
      // The pick window and the printer set-up: every named control.
      for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* control = As<TControl>(form.Components(i)); control && control->Visible())
          shown.At[std::string(control->Name())] = CentreIn(form, *control);
      if (auto* row = As<TButton>(form.FindComponent("Row1"))) seen.FirstPickRow = std::string(row->Caption());
      if (auto* text = As<TLabel>(form.FindComponent("lblMessage")))
        seen.Messages += ConvertCodePage(text->Caption(), CP_ACP, CP_UTF8) + "\n";
    }
  };

  std::vector<int32_t> notifications;
  struct TNotifications {
    std::vector<int32_t>* Codes;
    void Notify(int32_t code, TPluginController*) { Codes->push_back(code); }
  } listener{&notifications};
  TPluginController* controller = GetController();
  controller->HostApp = CreateOleObject("BrennixWorkCenter.Manager");
  controller->OnNotify = TDLLNotifyEvent::Bind<&TNotifications::Notify>(&listener);
  controller->Initialize(Variant());
  Variant info;
  ASSERT_EQ(controller->GetLoginInfo(info), 0);
  ASSERT_FALSE(info[1].AsWideString().empty()) << hostOutput.str();

  bool screenshotTaken = false, maximisedOnScreen = false;
  std::vector<int> previewGeometry;
  std::thread person([&] {
    TShownForm form = board.Next("TfrmKrop19");
    bool fine = form.Window != 0;
    if (fine) {
      const pid_t import = Spawn({"import", "-display", x_.Name(), "-window", std::to_string(form.Window), shot});
      screenshotTaken = import > 0 && WaitFor(import) == 0;
      fine = Click(form, "edtTA001") && Xdo({"type", "5101"}) && Click(form, "dateFrom") &&
             Xdo({"key", "Home", "type", "20240101"}) && Click(form, "dateTo") &&
             Xdo({"key", "Home", "type", "20240331"}) && Click(form, "edtTA019") && Xdo({"key", "F2"});
    }
    TShownForm pick = fine ? board.Next("THostPickForm") : TShownForm{};
    fine = fine && pick.Window && Click(pick, "Row1") && board.WaitEnded("THostPickForm", 1);
    for (int i = 0; fine && i < form.CtrlTabs; ++i) fine = Xdo({"key", "ctrl+Tab"});
    // Every status, approval and print status, from the keyboard.
    fine = fine && Click(form, "cboTA011") && Xdo({"key", "Down", "Down", "Down", "Down", "Down"}) &&
           Click(form, "cboTA013") && Xdo({"key", "Down", "Down", "Down"}) && Click(form, "cboTA031") &&
           Xdo({"key", "Down"});
    fine = fine && Click(form, "chkPriceRight") && Click(form, "btnPreview");
    TShownForm preview = fine ? board.Next("TfrmZRPreview") : TShownForm{};
    if (preview.Window) {
      previewGeometry = x_.Geometry(preview.Window);
      const std::vector<uint32_t> state = x_.Property32(preview.Window, "_NET_WM_STATE");
      maximisedOnScreen = std::count(state.begin(), state.end(), x_.Atom("_NET_WM_STATE_MAXIMIZED_VERT")) &&
                          std::count(state.begin(), state.end(), x_.Atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    }
    fine = preview.Window && Click(preview, "btnNextPage") && Click(preview, "btnZoomToWidth") &&
           Click(preview, "btnPrint");
    TShownForm setup = fine ? board.Next("TPrinterSetupForm") : TShownForm{};
    fine = fine && setup.Window && Click(setup, "btnOK") && board.WaitEnded("TPrinterSetupForm", 1) &&
           Click(preview, "btnExit") && board.WaitEnded("TfrmZRPreview", 1);
    EXPECT_TRUE(fine) << "the user could not finish; shown: " << board.Names();
    if (fine) {
      // The title bar's close button of the option form.
      x_.SendDeleteWindow(form.Window);
      return;
    }
    // Whatever is still open is closed, the latest window first, so the run ends.
    for (uint32_t window : board.Windows()) x_.SendDeleteWindow(window);
  });
  const int32_t result = controller->ShowModal().AsInteger();
  person.join();
  Application->ProcessMessages();
  controller->Free();
  SetUIDriver(previous);

  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(seen.Messages, "");
  // The close button took the form's own close path: hidden, then destroyed, once each.
  std::vector<int32_t> closing;
  for (int32_t code : notifications)
    if (code == 0x120 || code == 0x130) closing.push_back(code);
  EXPECT_EQ(closing, (std::vector<int32_t>{0x120, 0x130}));

  EXPECT_EQ(seen.DateFrom, "20240101");
  EXPECT_EQ(seen.DateTo, "20240331");
  EXPECT_FALSE(seen.Factory.empty());
  EXPECT_EQ(seen.FirstPickRow.rfind(seen.Factory, 0), 0u) << seen.FirstPickRow;
  EXPECT_NE(seen.CheckedAfter, seen.CheckedBefore);
  EXPECT_NE(seen.PageAfter, seen.PageBefore);

  EXPECT_EQ(seen.PreviewState, wsMaximized);
  EXPECT_EQ(seen.PreviewWidth, ScreenWidth);
  EXPECT_EQ(seen.PreviewHeight, ScreenHeight);
  EXPECT_EQ(previewGeometry, (std::vector<int>{0, 0, ScreenWidth, ScreenHeight}));
  EXPECT_TRUE(maximisedOnScreen);
  ASSERT_GE(seen.PreviewPages, 2);
  EXPECT_EQ(seen.PreviewPage, 2);
  EXPECT_NE(seen.ZoomAfter, seen.ZoomBefore);
  int jobs = 0;
  std::error_code noFolder;
  for (const auto& entry : std::filesystem::directory_iterator(printFolder_, noFolder))
    if (entry.path().extension() == ".pdf" && entry.file_size() > 0) ++jobs;
  EXPECT_EQ(jobs, 1);

  // Tolerance: no channel of any pixel differs by more than 2 levels.
  ASSERT_TRUE(screenshotTaken);
  EXPECT_EQ(DifferingClientPixels(shot, picture, 2), 0);
}

}  // namespace
