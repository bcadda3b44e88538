// The shell's driver on a form with a report preview: the shown page as a
// PNG after every scripted step, and the window left open until the script
// closes it or runs out.
#include <gtest/gtest.h>

#include <sstream>

#include "peers/shell/PrintingUIDriver.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRPrinter.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/platform/libs/OutsideTool.h"
#include "tests/support/LogFolders.h"

namespace {

// The form owns the preview, button, edit and menu, so freeing it in TearDown frees them too. The
// printer is a member of the fixture, so it still exists when the preview pointing to it goes.
class PreviewDriverTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    printer_.PaperWidth = 500;
    printer_.PaperLength = 500;
    // Sheets are added between BeginDoc and EndDoc. The three made here are the 3 in the driver's
    // "page 1 / 3".
    printer_.BeginDoc();
    for (int i = 0; i < 3; ++i) printer_.NewSheet().FillRect(0, 0, 20, 20, clBlack);
    printer_.EndDoc();
    form_ = New<TForm>(nullptr);
    form_->SetName("frmLook");
    preview_ = New<TQRPreview>(form_);
    preview_->SetParent(form_);
    preview_->SetQRPrinter(&printer_);
    next_ = New<TButton>(form_);
    next_->SetName("btnNext");
    next_->SetParent(form_);
    // The handlers capture nothing and get the preview through the event's data pointer, so the
    // preview must be created before they are set.
    next_->OnClick = TNotifyEvent([](void* data, TObject*) { Next(static_cast<TQRPreview*>(data)); }, preview_);
    zoom_ = New<TEdit>(form_);
    zoom_->SetName("edtZoom");
    zoom_->SetParent(form_);
    // The zoom follows the edit's exit, not its typing, so a scripted type step changes the
    // picture only if the driver also leaves the edit. Text that is no number falls back to 100.
    zoom_->OnExit = TNotifyEvent(
        [](void* data, TObject* sender) {
          static_cast<TQRPreview*>(data)->SetZoom(StrToIntDef(static_cast<TEdit*>(sender)->Text(), 100));
        },
        preview_);
    TPopupMenu* menu = New<TPopupMenu>(form_);
    last_ = New<TMenuItem>(form_);
    last_->SetName("mnLast");
    menu->Items()->Add(last_);
    last_->OnClick =
        TNotifyEvent([](void* data, TObject*) { static_cast<TQRPreview*>(data)->SetPageNumber(3); }, preview_);
  }
  void TearDown() override {
    form_->Free();
    LogFoldersTest::TearDown();
  }
  static void Next(TQRPreview* preview) { preview->SetPageNumber(preview->PageNumber() + 1); }

  // Runs the form modally under the shell's driver; answers the driver's output.
  std::string Show(const AnsiString& script) {
    std::ostringstream out;
    TPrintingUIDriver driver(out, script);
    TUIDriver* previous = SetUIDriver(&driver);
    form_->ShowModal();
    SetUIDriver(previous);
    // Read while the driver still exists; it is a local of this function.
    remaining_ = driver.Remaining();
    return out.str();
  }

  TQRPrinter printer_;
  TForm* form_ = nullptr;
  TQRPreview* preview_ = nullptr;
  TButton* next_ = nullptr;
  TEdit* zoom_ = nullptr;
  TMenuItem* last_ = nullptr;
  int remaining_ = 0;
};

// Opening shows page 1, the click moves to page 2, the typed zoom redraws page 2 at 200%, and the
// menu item jumps to page 3.
TEST_F(PreviewDriverTest, EveryStepDrawsTheShownPageUntilTheScriptCloses) {
  std::string output = Show("click:btnNext,type:edtZoom=200,menu:mnLast,close,OK");
  EXPECT_EQ(remaining_, 1);  // "close" ended the preview; OK is left for what follows
  std::string lines[] = {"  page 1 / 3 at 100%", "  page 2 / 3 at 100%", "  page 2 / 3 at 200%",
                         "  page 3 / 3 at 200%"};
  // Each search starts where the previous line was found, so the lines must come in this order,
  // not merely be present.
  size_t at = 0;
  for (const std::string& line : lines) {
    at = output.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in\n" << output;
  }
  size_t folderAt = output.find("preview pictures in ");
  ASSERT_NE(folderAt, std::string::npos);
  // The searched text is 20 characters long, so the folder runs from there to the line's end. The
  // path is printed with its closing separator, as file names are appended to it directly below.
  std::string folder = output.substr(folderAt + 20, output.find('\n', folderAt) - folderAt - 20);
  std::vector<AnsiString> files = FindFiles(folder, "*.png");
  // One picture for the opening and one for each of the three steps before "close", which adds
  // none.
  ASSERT_EQ(files.size(), 4u) << folder;
  EXPECT_EQ(files[0], "1-page1-zoom100.png");
  EXPECT_EQ(IdentifyPicture(folder + "1-page1-zoom100.png"), "PNG 189x189");
  // Doubling the zoom doubles both sides of the picture: 189 becomes 378.
  EXPECT_EQ(IdentifyPicture(folder + "4-page3-zoom200.png"), "PNG 378x378");
}

TEST_F(PreviewDriverTest, AnEmptyScriptShowsTheFirstPageAndCloses) {
  std::string output = Show("");
  EXPECT_NE(output.find("form frmLook"), std::string::npos);
  EXPECT_NE(output.find("  page 1 / 3 at 100%: "), std::string::npos) << output;
  EXPECT_EQ(output.find("page 2"), std::string::npos);
  // With no steps left the driver ends the modal loop itself; otherwise Show would not return.
  EXPECT_FALSE(form_->Visible());
}

TEST_F(PreviewDriverTest, AHiddenControlCannotBeClicked) {
  next_->SetVisible(false);
  EXPECT_THROW(Show("click:btnNext"), EInvalidOperation);
}

}  // namespace
