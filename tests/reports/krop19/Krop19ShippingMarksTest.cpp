// Shipping marks from the real document server over the demo company's mark
// pictures: printed pages of the layouts with marks carry the kept picture
// or the mark's text, one memo line per CR LF piece; the files the server
// handed out are gone with the layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "platform/automation/ComObj.h"
#include "platform/office/DocumentServer.h"
#include "platform/report/Printers.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/Graphics.h"
#include "reports/krop19/Krop19FmtF_3.h"
#include "reports/krop19/Krop19FmtF_4.h"
#include "tests/reports/krop19/WorkOrderLayoutFixture.h"

namespace {

// The folders the document server has handed out in this process so far.
std::vector<std::filesystem::path> MarkFolders() {
  std::vector<std::filesystem::path> folders;
  for (const auto& entry : std::filesystem::directory_iterator(MapPath(GetTempFolder())))
    if (entry.is_directory() && entry.path().filename().string().rfind("marks-", 0) == 0)
      folders.push_back(entry.path());
  return folders;
}

class Krop19ShippingMarksTest : public WorkOrderLayoutTest {
 protected:
  void SetUp() override {
    WorkOrderLayoutTest::SetUp();
    Variant server = OptionForm->AppServer;
    RegisterDocumentServer([server](AnsiString& user, Variant& appServer) {
      user = "U001";
      appServer = server;
      return true;
    });
  }
  void TearDown() override {
    UnregisterAutomationClass(DocumentServerClass);
    WorkOrderLayoutTest::TearDown();
  }

  int CheckOut(Variant& server, const char* mark, Variant& answer) {
    const Variant request =
        VarArrayOf({Variant(OptionForm->UserID), Variant("R"), Variant(mark), Variant("001"), Variant("")});
    return server.Call("CheckOut", {request, Variant::ByRef(answer)}).AsInteger();
  }

  // Three orders: a front picture with a side text of two lines, a front
  // text with a side picture, and one without customer order. markSheets:
  // the mark pictures on each printed sheet.
  template <class T>
  void ExpectPrintedMarks(const std::map<int, int>& markSheets) {
    auto* layout = NewLayout<T>();
    layout->UserID = OptionForm->UserID;  // as a run copies it
    auto* remark = As<TQRDBText>(layout->FindComponent("txtTC015"));
    ASSERT_TRUE(remark);
    remark->SetEnabled(true);
    remark->SetLeft(8);
    layout->ClientDataSet1->SetData(
        TextPacket({u"TA001", u"TA002", u"TB001", u"TB003", u"TC015", u"TC056", u"TC057"},
                   {{"5101", "A1", "5101", "M-01", "FIRST-REMARK", "MARK-DS", "SIDE-A\r\nSIDE-B"},
                    {"5101", "B1", "5101", "M-02", "SECOND-REMARK", "FRONT-TEXT", "MARK-NORDIC-SIDE"},
                    {"5101", "C1", "5101", "M-03", "", "", ""}}));
    const std::vector<TPrintedPage> pages = Pages(layout);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].Images(), 2);  // the barcode and the front picture
    EXPECT_TRUE(pages[0].Has("SIDE-A") && pages[0].Has("SIDE-B"));
    EXPECT_FALSE(pages[0].Has("MARK-DS"));
    EXPECT_EQ(pages[1].Images(), 2);  // the barcode and the side picture
    EXPECT_TRUE(pages[1].Has("FRONT-TEXT"));
    EXPECT_EQ(pages[2].Images(), 1);  // no customer order: the barcode only

    const AnsiString folder = GetTempFolder() + "print";
    setenv("HARNOR_PRINT_FOLDER", folder.c_str(), 1);
    if (!Printer().Printers().empty()) GTEST_SKIP() << "a CUPS printer is configured";
    layout->PrintCountMode = 0;
    layout->PrintReport();
    const std::string pdf = MapPath(Printer().LastDestination());
    const std::string text = Capture("pdftotext -layout '" + pdf + "' -");
    for (const char* shown : {"FIRST-REMARK", "SECOND-REMARK", "FRONT-TEXT"})
      EXPECT_NE(text.find(shown), std::string::npos) << shown << " not in\n" << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("SIDE-A[^\\n]*\\n[^\\n]*SIDE-B"))) << text;
    EXPECT_EQ(text.find("MARK-"), std::string::npos) << text;

    // pdfimages -list: a header of two lines, then "page num type width height ...".
    std::map<int, int> images;
    std::map<int, int> marks;  // the pictures drawn 240 x 120
    std::istringstream list(Capture("pdfimages -list '" + pdf + "'"));
    int line = 0;
    for (std::string row; std::getline(list, row); ++line) {
      std::istringstream cells(row);
      int page = 0, number = 0, width = 0, height = 0;
      std::string type;
      if (line < 2 || !(cells >> page >> number >> type >> width >> height)) continue;
      ++images[page];
      if (width == 240 && height == 120) ++marks[page];
    }
    EXPECT_EQ(marks, markSheets);
    int barcodes = 0;
    for (const auto& [sheet, count] : images) barcodes += count - marks[sheet];
    EXPECT_EQ(barcodes, 3);
    layout->Free();
    EXPECT_TRUE(MarkFolders().empty());
  }
};

TEST_F(Krop19ShippingMarksTest, CheckOutHandsOutAKeptPictureAndNothingForATextOrAnUnknownMark) {
  {
    Variant server = CreateOleObject(DocumentServerClass);
    Variant answer;
    ASSERT_EQ(CheckOut(server, "MARK-DS", answer), 0);
    auto* picture = New<TPicture>();
    picture->LoadFromFile(answer[answer.LowBound()].AsString());
    EXPECT_EQ(picture->Width(), 240);
    EXPECT_EQ(picture->Height(), 120);
    picture->Free();
    for (const char* mark : {"DS\r\nMADE IN CHINA\r\nC/NO.: 1-UP", "NO-SUCH-MARK", ""}) {
      SCOPED_TRACE(mark);
      Variant none;
      EXPECT_LT(CheckOut(server, mark, none), 0);
      EXPECT_TRUE(none.IsEmpty());
    }
    EXPECT_EQ(MarkFolders().size(), 1u);
  }
  EXPECT_TRUE(MarkFolders().empty());
}

TEST_F(Krop19ShippingMarksTest, InHouseHalfPagesPrintThePicturesAndTheTextsOfTheMarks) {
  ExpectPrintedMarks<TfrmKrop19Fmt_3>({{1, 2}});  // two half pages on the first sheet
}

TEST_F(Krop19ShippingMarksTest, OutsourcedFullPagesPrintThePicturesAndTheTextsOfTheMarks) {
  ExpectPrintedMarks<TfrmKrop19Fmt_4>({{1, 1}, {2, 1}});
}

}  // namespace
