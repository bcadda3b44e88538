// Stored layouts written by the edition-7 layout base: headers of six
// elements, without the option values; loaded and stored back without the
// bookkeeping of designer-added components.
#include <gtest/gtest.h>

#include "platform/automation/AutoObject.h"
#include "platform/report/QRCtrls.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/UIDriver.h"
#include "reports/krop19/Krop19FmtF_1.h"
#include "reports/krop19/Krop19OptF.h"
#include "tests/support/LogFolders.h"

namespace {

// An application server that holds one stored layout, or none, and keeps
// the header of every write.
class TStoringServer : public TAutoObject {
 public:
  // Stands in for the server during loading and saving. The tests switch Stored and Text to choose
  // what it holds and read Lines and Headers to see what was written.
  TStoringServer() {
    Method("GetBlobField", 2, [this](Args& a) {
      // The answer 0 means that nothing is stored, and the caller's argument is then left
      // untouched. Otherwise the result goes back through that argument as a pair, "3" and the
      // layout text.
      if (!Stored) return Variant(int32_t{0});
      a[1].Deref() = VarArrayOf({Variant("3"), Variant(Text)});
      return Variant(int32_t{1});
    });
    Method("RunUpdFlagSQL", 1, [](Args&) { return Variant(int32_t{1}); });
    Method("RunInsUpdSQL", 4, [this](Args& a) {
      // The lines arrive by reference, so the value behind the reference is kept; the header is
      // kept as passed. Each write adds one entry to both lists, which is why the tests clear them
      // before saving.
      Lines.push_back(a[1].Deref());
      Headers.push_back(a[2]);
      return Variant(int32_t{1});
    });
  }
  bool Stored = false;
  AnsiString Text;
  std::vector<Variant> Lines;
  std::vector<Variant> Headers;
};

AnsiString Joined(const Variant& lines) {
  AnsiString text;
  // Runs over the array's own bounds, so it does not matter whether they start at 0 or 1.
  for (int i = lines.LowBound(); i <= lines.HighBound(); ++i) text += lines[i].AsString() + "\n";
  return text;
}

bool Contains(const AnsiString& text, const AnsiString& part) { return text.find(part) != AnsiString::npos; }

class Edition7StoredLayoutTest : public LogFoldersTest {};

TEST_F(Edition7StoredLayoutTest, NewAndChangedLayoutsCarrySixElementHeaders) {
  TScriptedUIDriver driver;
  TUIDriver* previous = SetUIDriver(&driver);
  TfrmKrop19* form = New<TfrmKrop19>(nullptr);
  form->CompanyID = "RJ01";
  form->UserID = "DS";
  auto* server = new TStoringServer;
  // The form holds the server through this variant, and the plain pointer is just the test's way
  // in, so it must not be used once the form is gone.
  form->AppServer = Variant(static_cast<IDispatch*>(server));
  TfrmKrop19Fmt_1* layout = New<TfrmKrop19Fmt_1>(form);
  // A new layout has no version element and ends in an empty one. A changed layout carries "4",
  // one more than the stored "3", at index 3, which moves class and name one place back. Both
  // headers thus have six elements.
  struct {
    bool Stored;
    std::vector<const char*> Header;  // edition 9: the option values follow as a seventh element
  } cases[] = {{false, {"RJ01", "DS", "", "TfrmKrop19Fmt_1", "mine", ""}},
               {true, {"RJ01", "DS", "", "4", "TfrmKrop19Fmt_1", "mine"}}};
  for (const auto& c : cases) {
    server->Stored = c.Stored;
    server->Headers.clear();
    // The question whether to replace is answered only in the stored case; an answer queued for
    // the new layout would have no question to meet.
    if (c.Stored) driver.Add("Yes");  // replace the stored one
    layout->SaveFormatToDB(layout, "TfrmKrop19Fmt_1", "mine");
    ASSERT_EQ(server->Headers.size(), 1u) << c.Stored;
    const Variant& header = server->Headers[0];
    // The size is checked before the loop reads six elements, so a shorter header stops the test
    // here instead of failing on an index.
    ASSERT_EQ(header.HighBound() - header.LowBound() + 1, 6) << c.Stored;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(header[header.LowBound() + i].AsString(), c.Header[i]) << c.Stored << i;
  }
  // This also frees the layout, which the form owns. The driver is a local variable, so the
  // previous one must be back before the function ends.
  form->Free();
  SetUIDriver(previous);
}

TEST_F(Edition7StoredLayoutTest, AStoredLayoutLoadsAndIsStoredBackAsItStands) {
  TScriptedUIDriver driver;
  TUIDriver* previous = SetUIDriver(&driver);
  TfrmKrop19* form = New<TfrmKrop19>(nullptr);
  form->CompanyID = "RJ01";
  form->UserID = "DS";
  auto* server = new TStoringServer;
  form->AppServer = Variant(static_cast<IDispatch*>(server));
  // The text below changes an inherited control, txtTA002, and adds one the class does not have,
  // lblAdded, so loading has to both find and create components.
  server->Stored = true;
  // A moved text and a label an edition-9 designer added.
  server->Text =
      "inherited frmKrop19Fmt_1: TfrmKrop19Fmt_1\r\n"
      "  inherited QuickRep1: TQuickRep\r\n"
      "    inherited QRGroup: TQRGroup\r\n"
      "      inherited txtTA002: TQRDBText\r\n"
      "        Left = 300\r\n"
      "        Font.Charset = GB2312_CHARSET\r\n"
      "      end\r\n"
      "      object lblAdded: TQRLabel\r\n"
      "        Left = 400\r\n"
      "        Caption = 'added'\r\n"
      "      end\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  // Type 0 loads the font's character set as stored, while type 2 turns GB2312 into Big5 on the
  // loaded control.
  struct {
    TCodePageChangeType ChangeType;
    TFontCharset Loaded;
  } cases[] = {{0, GB2312_CHARSET}, {2, CHINESEBIG5_CHARSET}};
  for (const auto& c : cases) {
    // Each case loads into a new layout, because loading adds lblAdded and a used layout would
    // already have it.
    TfrmKrop19Fmt_1* layout = New<TfrmKrop19Fmt_1>(form);
    // Set before loading, since the character set is converted while the text is read.
    layout->UIChangeType = c.ChangeType;
    layout->LoadFormatFromDB(layout, "TfrmKrop19Fmt_1", "mine");
    auto* moved = As<TControl>(layout->FindComponent("txtTA002"));
    auto* added = As<TQRLabel>(layout->FindComponent("lblAdded"));
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(added, nullptr) << int(c.ChangeType);
    EXPECT_EQ(moved->Left(), 300);
    EXPECT_EQ(moved->Font()->Charset(), c.Loaded) << int(c.ChangeType);
    // Edition 9 also records lblAdded as added in the designer, which may then delete it.
    EXPECT_EQ(added->Left(), 400);

    // Emptied before the save, so that the single entry checked below is the one from this case.
    server->Lines.clear();
    driver.Add("Yes");  // replace the stored one
    layout->SaveFormatToDB(layout, "TfrmKrop19Fmt_1", "mine");
    ASSERT_EQ(server->Lines.size(), 1u) << int(c.ChangeType);
    const AnsiString stored = Joined(server->Lines[0]);
    EXPECT_TRUE(Contains(stored, "object lblAdded: TQRLabel")) << stored;
    EXPECT_TRUE(Contains(stored, "inherited txtTA002: TQRDBText")) << stored;
    EXPECT_TRUE(Contains(stored, "Left = 300")) << stored;
    // Saving has to undo the conversion made on loading: in the second case the control shows
    // Big5, yet the stored text names GB2312 again. Otherwise one save under type 2 would change
    // the layout for users of type 0.
    EXPECT_TRUE(Contains(stored, "GB2312_CHARSET")) << stored;
    EXPECT_FALSE(Contains(stored, "CHINESEBIG5_CHARSET")) << stored;
    // Freed before the next case, so that the form does not own two layouts of the same class at
    // once.
    layout->Free();
  }
  form->Free();
  SetUIDriver(previous);
}
}  // namespace
