// The work-order layouts with remarks: with the remark texts left parked and
// disabled they print what the plain layouts print; placed and enabled, a
// remark prints its column; each holds the document server while it lives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/Graphics.h"
#include "reports/krop19/Krop19FmtF_3.h"
#include "reports/krop19/Krop19FmtF_4.h"
#include "reports/krop19/Krop19FmtF_5.h"
#include "reports/krop19/Krop19FmtF_6.h"
#include "tests/reports/krop19/WorkOrderLayoutFixture.h"

namespace {

// Counts its living instances, so a test can tell how many layouts hold a server and whether
// freeing a layout lets its server go.
class TDocServer : public TAutoObject {
 public:
  TDocServer() { ++Alive; }
  ~TDocServer() override { --Alive; }
  // Shared by all tests in the process. A layout left unfreed would therefore carry its server
  // into the count of a later test.
  static inline int Alive = 0;
};

class Krop19FmtF_5Test : public WorkOrderLayoutTest {
 protected:
  void SetUp() override {
    WorkOrderLayoutTest::SetUp();
    // The factory makes a new object at each call, so two layouts with remarks show up as two
    // living servers.
    RegisterAutomationClass(DocServerClass, [] { return new TDocServer; });
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the class goes first, then the base fixture.
    UnregisterAutomationClass(DocServerClass);
    WorkOrderLayoutTest::TearDown();
  }
  // Two orders in three rows: A1 has two lines that repeat its remark, B1 has one. One page per
  // order is expected, so the texts come back as two pages.
  static Variant Orders() {
    return TextPacket({u"TA001", u"TA002", u"TB001", u"TB003", u"TC015"}, {{"5101", "A1", "5101", "M-01", "urgent"},
                                                                           {"5101", "A1", "5101", "M-02", "urgent"},
                                                                           {"5101", "B1", "5101", "M-03", "by sea"}});
  }
  // Gives one list of texts per page, in the order of the page's commands. Comparing two results
  // compares wording and sequence but not positions, and leaves out commands of other kinds such
  // as images.
  template <class T>
  std::vector<std::vector<AnsiString>> Texts(T* layout) {
    layout->ClientDataSet1->SetData(Orders());
    std::vector<std::vector<AnsiString>> texts;
    for (const TPrintedPage& page : Pages(layout)) {
      texts.emplace_back();
      for (const TQRCommand* command : page.Commands)
        if (command->Kind == qcText) texts.back().push_back(command->Text);
    }
    return texts;
  }
};

TEST_F(Krop19FmtF_5Test, ParkedRemarksPrintAsThePlainLayoutsDo) {
  auto* plain1 = NewLayout<TfrmKrop19Fmt_1>();
  auto* remarks5 = NewLayout<TfrmKrop19Fmt_5>();
  EXPECT_EQ(Texts(remarks5), Texts(plain1));
  auto* plain2 = NewLayout<TfrmKrop19Fmt_2>();
  auto* remarks6 = NewLayout<TfrmKrop19Fmt_6>();
  EXPECT_EQ(Texts(remarks6), Texts(plain2));
  // Four layouts are alive but only the two with remarks hold a server; a count of 4 would mean
  // that the plain ones had taken one too.
  EXPECT_EQ(TDocServer::Alive, 2);
  // The four pointers have different static types, so the list type is spelled out to convert each
  // to the common base.
  for (TfrmZRFormat* layout : std::initializer_list<TfrmZRFormat*>{plain1, remarks5, plain2, remarks6}) layout->Free();
  EXPECT_EQ(TDocServer::Alive, 0);
}

TEST_F(Krop19FmtF_5Test, ARemarkPlacedAndEnabledPrintsItsColumn) {
  auto* layout = NewLayout<TfrmKrop19Fmt_5>();
  // The remark is looked up by its component name, and the cast has to succeed before the test
  // goes on to use it.
  auto* remark = As<TQRDBText>(layout->FindComponent("txtTC015"));
  ASSERT_TRUE(remark);
  EXPECT_FALSE(remark->Enabled());
  remark->SetEnabled(true);
  // Enabling alone would leave the text at its parked position, so it is moved to a left edge of 8
  // as well.
  remark->SetLeft(8);
  const std::vector<std::vector<AnsiString>> texts = Texts(layout);
  // Guards the two page indexes below.
  ASSERT_EQ(texts.size(), 2u);
  auto has = [](const std::vector<AnsiString>& page, const char* text) {
    return std::find(page.begin(), page.end(), AnsiString(text)) != page.end();
  };
  // Each page must show the remark of its own order: A1 is urgent and B1 goes by sea.
  EXPECT_TRUE(has(texts[0], "urgent"));
  EXPECT_TRUE(has(texts[1], "by sea"));
  layout->Free();
}

}  // namespace

namespace {

// Knows one mark, "LOGO", whose picture it hands out as a file.
class TMarkServer : public TAutoObject {
 public:
  // CheckOut takes the mark as the third element of its request. For LOGO it writes a one-element
  // array with the file name through the by-reference second argument and returns 0; for any other
  // mark it returns -1 and leaves that argument alone. The path is captured by value because the
  // handler outlives the constructor's parameter.
  explicit TMarkServer(AnsiString picture) {
    Method("CheckOut", 2, [picture](Args& a) {
      if (a[0][2].AsString() != "LOGO") return Variant(int32_t{-1});
      a[1].Deref() = VarArrayOf({Variant(picture)});
      return Variant(int32_t{0});
    });
  }
};

// Inherits the set-up that registers the counting server; each test here then registers a mark
// server under the same class name.
class Krop19MarksTest : public Krop19FmtF_5Test {
 protected:
  template <class T>
  void ExpectMarks() {
    // A real picture file is needed, drawn here at 40 by 20 and saved in the temporary folder, the
    // place from which a handed-out file is accepted.
    auto* logo = New<TPicture>();
    logo->Bitmap()->SetSize(40, 20);
    const AnsiString picture = GetTempFolder() + "logo.png";
    logo->SaveToFile(picture);
    logo->Free();
    // Has to come before the layout is made, because a layout holds its document server while it
    // lives.
    RegisterAutomationClass(DocServerClass, [picture] { return new TMarkServer(picture); });
    auto* layout = NewLayout<T>();
    layout->ClientDataSet1->SetData(TextPacket(
        {u"TA001", u"TA002", u"TB001", u"TB003", u"TC056", u"TC057"},
        {{"5201", "A1", "5201", "M-01", "LOGO", "SIDE A\r\nSIDE B"}, {"5201", "B1", "5201", "M-02", "FRONT", "LOGO"}}));
    const std::vector<TPrintedPage> pages = Pages(layout);
    ASSERT_EQ(pages.size(), 2u);
    // The barcode and one mark picture on each page; the other mark as text.
    EXPECT_EQ(pages[0].Images(), 2);
    // The mark has a line break in it, and both of its lines must reach the page.
    EXPECT_TRUE(pages[0].Has("SIDE A") && pages[0].Has("SIDE B"));
    // A mark printed as a picture must not appear as text too.
    EXPECT_FALSE(pages[0].Has("LOGO"));
    EXPECT_EQ(pages[1].Images(), 2);
    EXPECT_TRUE(pages[1].Has("FRONT"));
    EXPECT_FALSE(pages[1].Has("LOGO"));
    // Each page keeps to its paper (the upper half of the sheet on half pages).
    const double bottom = layout->QuickRep1->PageHeightPixels();
    // Half a pixel is allowed for rounding. A command's lower edge is its top plus its height, so
    // a picture that starts on the paper but runs off it fails.
    for (const TQRCommand* command : pages[0].Commands) EXPECT_LE(command->Y + command->Height, bottom + 0.5);
    layout->Free();
  }
};

TEST_F(Krop19MarksTest, EachShippingMarkPrintsAsThePictureTheServerKnowsOrAsItsText) {
  {
    SCOPED_TRACE("in-house, half pages");
    ExpectMarks<TfrmKrop19Fmt_3>();
  }
  {
    SCOPED_TRACE("outsourced, full pages");
    ExpectMarks<TfrmKrop19Fmt_4>();
  }
}

}  // namespace

namespace {

// A picture named anywhere but the run's private temporary folder, where the
// document server hands its files out, is refused: the mark prints its text.
TEST_F(Krop19MarksTest, APictureNamedOutsideTheHandedOutFolderIsRefusedAndTheMarkPrintsItsText) {
  std::string outside = (std::filesystem::temp_directory_path() / "krop-marks-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, which is why the path is kept in a modifiable
  // string.
  ASSERT_TRUE(::mkdtemp(outside.data()));
  auto* logo = New<TPicture>();
  logo->Bitmap()->SetSize(40, 20);
  logo->SaveToFile(GetTempFolder() + "drawn-logo.png");  // the platform writes only into its own folders
  logo->Free();
  // Moves the finished picture out of the folder. A rename works within one file system only, so
  // both folders have to lie on the same one.
  std::filesystem::rename(MapPath(GetTempFolder()) + "drawn-logo.png", outside + "/logo.png");
  const std::string link = MapPath(GetTempFolder()) + "outside-logo.png";
  // The link itself lies inside the permitted folder while its target does not, so looking at the
  // name alone would accept it.
  std::filesystem::create_symlink(outside + "/logo.png", link);
  // The way from the permitted folder to the outside one. If they were /tmp/run and /tmp/marks,
  // this would be ../marks.
  const std::string relative =
      std::filesystem::relative(outside, std::filesystem::path(MapPath(GetTempFolder()))).string();
  // Three ways to name the same outside file: its plain path, a path that begins with the
  // permitted folder and climbs out of it, and the link.
  for (const std::string& named : {outside + "/logo.png", MapPath(GetTempFolder()) + relative + "/logo.png", link}) {
    SCOPED_TRACE(named);
    RegisterAutomationClass(DocServerClass, [named] { return new TMarkServer(named); });
    auto* layout = NewLayout<TfrmKrop19Fmt_3>();
    layout->ClientDataSet1->SetData(TextPacket({u"TA001", u"TA002", u"TB001", u"TB003", u"TC056", u"TC057"},
                                               {{"5201", "A1", "5201", "M-01", "LOGO", "SIDE"}}));
    const std::vector<TPrintedPage> pages = Pages(layout);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Images(), 1);  // the barcode only
    // The refused mark falls back to its text, and the second mark, which the server does not
    // know, prints as text as well.
    EXPECT_TRUE(pages[0].Has("LOGO") && pages[0].Has("SIDE"));
    layout->Free();
  }
  // Removing the link leaves its target alone; the outside folder then goes together with the
  // picture.
  std::filesystem::remove(link);
  std::filesystem::remove_all(outside);
}

}  // namespace
