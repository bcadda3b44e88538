/*
 * Creates small forms derived from the base form and checks what creation, showing and the
 * language and code page calls do to their controls. The fixture's SetUp writes a profile for code
 * page 936; a test that needs other code pages or language files replaces them before it creates
 * or shows a form. Picture and Pixels turn rows of characters into bitmaps and back, so that
 * glyphs compare as text and a failure prints readable rows. Most tests run a table of cases and
 * build a new form for each, so that nothing carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/QXFormF.h"
#include "library/CodeConverter.h"
#include "library/F2Button.h"
#include "library/QxrEdit.h"
#include "library/SelectPnl.h"
#include "platform/runtime/CodePage.h"
#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

// Owns one object and calls Free on it at the end of the scope, also when a failed ASSERT leaves
// the test early. Copying is deleted because two owners would free the same object twice.
template <class T>
struct TOwned {
  explicit TOwned(T* object) : Object(object) {}
  ~TOwned() { Object->Free(); }
  TOwned(const TOwned&) = delete;
  TOwned& operator=(const TOwned&) = delete;
  T* operator->() const { return Object; }
  T* Object;
};

// A chain of two forms below the base form, each layer with a label of its own.
class TA : public TQXForm {
  KR_CLASS(TA, TQXForm)

 public:
  explicit TA(TComponent* owner) : TQXForm(owner) {
    // The loop runs over the addresses of the members, so that it fills the members themselves and
    // not copies of their still unset pointers. The shared caption marks a label that no language
    // file has touched.
    for (TLabel** label : {&lblBase, &lblMiddle, &lblTop}) {
      *label = New<TLabel>(this);
      (*label)->SetParent(this);
      (*label)->SetCaption("设计");
    }
    lblBase->SetName("lblBase");
    lblMiddle->SetName("lblMiddle");
    lblTop->SetName("lblTop");
  }
  // Joins the three captions, so that one comparison tells which files were applied: "设计|甲|乙"
  // means the base form's file was not.
  AnsiString Captions() const { return lblBase->Caption() + "|" + lblMiddle->Caption() + "|" + lblTop->Caption(); }

  TLabel* lblBase;
  TLabel* lblMiddle;
  TLabel* lblTop;
};

// Adds no controls; it only lengthens the class chain to TQXForm, TA, TB, so that there is one
// more class with a language file of its own.
class TB : public TA {
  KR_CLASS(TB, TA)

 public:
  using TA::TA;
};

KR_IMPLEMENT_CLASS(TA)
KR_IMPLEMENT_CLASS(TB)

// A bitmap drawn from a picture: one character per pixel, each standing
// for a colour of the legend.
struct TLegend {
  char Key;
  TColor Color;
};
// The size comes from the number of rows and the length of the first, so there must be at least
// one row and all must be equally long. A character without a legend entry leaves its pixel
// undrawn. The caller frees the bitmap.
TBitmap* Picture(const std::vector<std::string>& rows, const std::vector<TLegend>& legend,
                 TPixelFormat format = pf24bit) {
  TBitmap* bitmap = New<TBitmap>();
  bitmap->SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x)
      for (const TLegend& entry : legend)
        if (entry.Key == rows[y][x]) bitmap->Canvas()->SetPixel(x, y, entry.Color);
  // Set after the drawing, so that the finished pixels are what the format is applied to.
  bitmap->SetPixelFormat(format);
  return bitmap;
}

// The pixels of part of a bitmap as a picture; '?' for a colour outside the legend.
std::vector<std::string> Pixels(TBitmap* bitmap, const std::vector<TLegend>& legend, int left = 0, int width = -1) {
  // A negative width means the whole bitmap. With a left other than 0 the caller has to give the
  // width, or the loop would run past the right edge.
  if (width < 0) width = bitmap->Width();
  std::vector<std::string> rows;
  for (int y = 0; y < bitmap->Height(); ++y) {
    std::string row;
    for (int x = left; x < left + width; ++x) {
      char key = '?';
      // There is no break, so the last entry wins if two share a colour. Comparing two pictures is
      // still sound as long as both are read with the same legend.
      for (const TLegend& entry : legend)
        if (entry.Color == bitmap->Canvas()->Pixels(x, y)) key = entry.Key;
      row += key;
    }
    rows.push_back(row);
  }
  return rows;
}

// Light sums to 600 and Dark to 300, well to either side of the limit of 384 that decides which
// pixels are marked.
const TColor Light = RGB(200, 200, 200);
const TColor Dark = RGB(100, 100, 100);
// 'e' and 'E' differ by one in blue only: 128 + 128 + 127 = 383 is still dark, 384 is already
// light.
const std::vector<TLegend> Source = {
    {'T', clFuchsia}, {'L', Light}, {'D', Dark}, {'e', RGB(128, 128, 127)}, {'E', RGB(128, 128, 128)}};
// System colours are resolved first, because a pixel read back holds a plain RGB value and would
// not equal the system colour constant.
const std::vector<TLegend> Disabled = {
    {'f', ColorToRGB(clBtnFace)}, {'h', ColorToRGB(clBtnHighlight)}, {'s', ColorToRGB(clBtnShadow)}};

// A 16 x 16 glyph: a dark frame on a transparent ground with a light centre.
TBitmap* Glyph16() {
  std::vector<std::string> rows(16, std::string(16, 'T'));
  // Rows and columns 3 to 12 form a square of 10 x 10 with a frame one pixel wide. The ground
  // around it keeps the bottom left pixel 'T', as in the pictures of the marking test.
  for (int y = 3; y < 13; ++y)
    for (int x = 3; x < 13; ++x) rows[y][x] = y == 3 || y == 12 || x == 3 || x == 12 ? 'D' : 'L';
  return Picture(rows, Source);
}

// The glyphs are set in this constructor, which runs after that of the base form, so the base form
// can add the disabled images only at a later point than its own constructor.
class TGlyphForm : public TQXForm {
  KR_CLASS(TGlyphForm, TQXForm)

 public:
  explicit TGlyphForm(TComponent* owner) : TQXForm(owner) {
    // Both bitmaps are freed when the constructor ends, so the buttons have to hold copies; the
    // test reads their glyphs long after that.
    TOwned<TBitmap> one(Glyph16());
    // 32 x 16 pixels: a dark image on the left and a light one on the right, which tells later
    // whether the right half was overwritten.
    TOwned<TBitmap> two(Picture(std::vector<std::string>(16, std::string(16, 'D') + std::string(16, 'L')), Source));
    speed = Add<TSpeedButton>(one.Object);
    f2 = Add<TF2Button>(one.Object);
    twoImages = Add<TSpeedButton>(two.Object);
    bitBtn = New<TBitBtn>(this);
    bitBtn->SetGlyph(one.Object);
    lookup = New<TQxBtnDBEdit>(this);
    lookup->Button()->SetGlyph(one.Object);
    empty = Add<TSpeedButton>(nullptr);
    panel = New<TSelectPanel>(this);
    // The count is set to one explicitly, whatever the panel's own buttons start with, because a
    // button that already counts two images is left alone.
    for (TF2Button* button : {panel->BeginButton(), panel->FinalButton(), panel->ListButton()}) {
      button->SetGlyph(one.Object);
      button->SetNumGlyphs(1);
    }
  }
  template <class T>
  T* Add(TBitmap* glyph) {
    T* button = New<T>(this);
    button->SetGlyph(glyph);
    return button;
  }

  TSpeedButton* speed;
  TF2Button* f2;
  TSpeedButton* twoImages;
  TBitBtn* bitBtn;
  TQxBtnDBEdit* lookup;
  TSpeedButton* empty;
  TSelectPanel* panel;
};
KR_IMPLEMENT_CLASS(TGlyphForm)

class TFontForm : public TQXForm {
  KR_CLASS(TFontForm, TQXForm)

 public:
  explicit TFontForm(TComponent* owner) : TQXForm(owner) {
    label = New<TLabel>(this);
    edit = New<TEdit>(this);
    // Any text will do, as long as it is not empty: the test checks that creation clears it.
    edit->ImeName = "Chinese (Simplified) - Microsoft Pinyin";
    button = New<TButton>(this);
    button->SetCaption("确定");
  }
  TLabel* label;
  TEdit* edit;
  TButton* button;
};
KR_IMPLEMENT_CLASS(TFontForm)

class QXFormTest : public LogFoldersTest {
 protected:
  // The base fixture goes first, since Client() builds on its root_. "C:\\Client" in the suite
  // value and c/Client below root_ are the same folder, once as the program names it and once on
  // disk.
  void SetUp() override {
    LogFoldersTest::SetUp();
    SetSuiteValue("ClientPath", "C:\\Client");
    Profile(936, "UICodePage=936\r\n");
  }
  // Has to run before the form under test is created. It sets the machine's code page and replaces
  // the whole profile, so keys of an earlier call are gone: a DBCodePage set once does not last
  // into the next Profile.
  void Profile(int machine, const std::string& codePages) {
    SetACP(machine);
    fs::create_directories(Client() / "MultiLanguage" / "CHS");
    // Opening truncates the old file, and the temporary stream closes at the end of the statement,
    // so the text is on disk before a form reads it. Binary mode keeps the line ends as written.
    std::ofstream(Client() / "DravelloC.ini", std::ios::binary) << "[CodePage]\r\n" << codePages;
  }
  // The checked-in language files of these names, and no others, for the
  // GB and the BIG5 interface.
  void Languages(const std::vector<std::string>& names) {
    for (const char* language : {"CHS", "CHT"}) {
      fs::path folder = Client() / "MultiLanguage" / language;
      // Clears what an earlier case copied. With an empty list the folder stays there, but without
      // files.
      fs::remove_all(folder);
      fs::create_directories(folder);
      // copy_file throws when the source does not exist, so a misspelt name fails the test instead
      // of passing for a file that is meant to be missing.
      for (const std::string& name : names)
        fs::copy_file(fs::path(LANGUAGE_FILES) / (name + ".Lng"), folder / (name + ".Lng"));
    }
  }
  fs::path Client() const { return fs::path(root_) / "c" / "Client"; }
};

TEST_F(QXFormTest, CreationPreparesTheFormAndItsFontsForTheInterface) {
  struct TCase {
    const char* CodePages;
    const char* FontName;
    TFontCharset Charset;
  } cases[] = {
      {"UICodePage=437\r\n", "Tahoma", GB2312_CHARSET},
      {"UICodePage=936\r\n", "MS Sans Serif", DEFAULT_CHARSET},  // fonts stay as designed
  };
  // With 437 for the interface on a 936 machine each control gets Tahoma and the GB2312 character
  // set; with 936 on both sides the fonts are not touched.
  for (const TCase& c : cases) {
    Profile(936, c.CodePages);
    TOwned form(New<TFontForm>(nullptr));
    EXPECT_FALSE(form->Translated);
    EXPECT_TRUE(form->LoadLanguageOnShow);
    EXPECT_TRUE(form->KeyPreview);
    EXPECT_EQ(form->Position, poScreenCenter);
    EXPECT_TRUE(form->ShowHint);
    EXPECT_EQ(form->edit->ImeName, "");
    // The element type is spelled out because the three pointers have different types, from which
    // no common one could be deduced.
    for (TControl* control : std::vector<TControl*>{form->label, form->edit, form->button}) {
      EXPECT_EQ(control->Font()->Name(), c.FontName) << control->ClassName() << " " << c.CodePages;
      EXPECT_EQ(control->Font()->Charset(), c.Charset) << control->ClassName() << " " << c.CodePages;
    }
  }
}

TEST_F(QXFormTest, OneImageGlyphsGetADisabledImageBesideThem) {
  TOwned form(New<TGlyphForm>(nullptr));
  // A second drawing of the same glyph serves as the reference, independent of the bitmaps the
  // form's constructor has already freed.
  TOwned<TBitmap> original(Glyph16());
  // The right half is expected to equal what GetDisabledGlyph returns, so this test covers where
  // the image is put and how it is counted; which pixels are marked is checked in the next test.
  TOwned<TBitmap> disabled(TQXForm::GetDisabledGlyph(original.Object));
  // Both legends are needed together: the left half shows source colours and the right half those
  // of the disabled image.
  const std::vector<TLegend> legend = [] {
    std::vector<TLegend> all = Source;
    all.insert(all.end(), Disabled.begin(), Disabled.end());
    return all;
  }();
  struct TCase {
    const char* Name;
    TBitmap* Glyph;
    TNumGlyphs NumGlyphs;
  } cases[] = {
      {"speed button", form->speed->Glyph(), form->speed->NumGlyphs()},
      {"lookup button", form->f2->Glyph(), form->f2->NumGlyphs()},
      {"bitmap button", form->bitBtn->Glyph(), form->bitBtn->NumGlyphs()},
      {"lookup edit", form->lookup->Button()->Glyph(), form->lookup->Button()->NumGlyphs()},
      {"panel begin", form->panel->BeginButton()->Glyph(), form->panel->BeginButton()->NumGlyphs()},
      {"panel final", form->panel->FinalButton()->Glyph(), form->panel->FinalButton()->NumGlyphs()},
      {"panel list", form->panel->ListButton()->Glyph(), form->panel->ListButton()->NumGlyphs()},
  };
  for (const TCase& c : cases) {
    // An ASSERT, because the comparisons below read columns 16 to 31, which a glyph without a
    // second image does not have.
    ASSERT_EQ(c.Glyph->Width(), 32) << c.Name;
    EXPECT_EQ(c.Glyph->Height(), 16) << c.Name;
    EXPECT_EQ(c.NumGlyphs, 2) << c.Name;
    EXPECT_EQ(Pixels(c.Glyph, legend, 0, 16), Pixels(original.Object, legend)) << c.Name;
    EXPECT_EQ(Pixels(c.Glyph, legend, 16, 16), Pixels(disabled.Object, legend)) << c.Name;
    // The added image must not change which colour counts as transparent, or the left image would
    // be drawn with its ground showing.
    EXPECT_EQ(c.Glyph->TransparentColor(), clFuchsia) << c.Name;
  }
  // Two images already, or none at all: left alone.
  EXPECT_EQ(form->twoImages->Glyph()->Width(), 32);
  EXPECT_EQ(form->twoImages->NumGlyphs(), 2);
  // The top row is still dark then light, so no disabled image was written over the second one.
  EXPECT_EQ(Pixels(form->twoImages->Glyph(), legend)[0], std::string(16, 'D') + std::string(16, 'L'));
  EXPECT_TRUE(form->empty->Glyph()->Empty());
  EXPECT_EQ(form->empty->NumGlyphs(), 1);

  // A null pointer and a bitmap without pixels are both accepted and give no image.
  TQXForm::AddDisabledGlyph(nullptr);
  TOwned<TBitmap> none(New<TBitmap>());
  TQXForm::AddDisabledGlyph(none.Object);
  EXPECT_TRUE(none->Empty());
}

// Marked pixels: dark ones (R + G + B below 384) and light ones with a
// transparent neighbour above, below, left or right. They show in the button
// shadow, and the highlight one pixel down and right shows where no marked
// pixel covers it; the rest is button face.
TEST_F(QXFormTest, DisabledGlyphMarksDarkPixelsAndEdgesOfTheTransparentColour) {
  struct TCase {
    const char* Name;
    // Inside the cases this member hides the legend of the same name; in the loop below, c.Source
    // is the picture and Source the legend.
    std::vector<std::string> Source;
    TPixelFormat Format;
    // Traced for the light figure in the second case: all four pixels touch the ground and are
    // marked. Their highlights fall on (2,2), (3,2), (2,3) and (3,3); the first is covered by the
    // shadow of the marked pixel there, and the other three show as 'h'.
    std::vector<std::string> Expected;
  } cases[] = {
      {"marking",
       {"LLLLLL",   // a light border pixel has itself for neighbour: unmarked
        "LLLLLL",   //
        "LLDLeE",   // dark, light, 383 and 384 without transparent neighbours
        "LLLLLL",   // (0,3) lies above the transparent pixel, (1,3) only diagonal to it
        "TLLLLL"},  // (1,4) lies right of it; the transparent pixel itself is never marked
       pf24bit,
       {"ffffff",    //
        "ffffff",    //
        "ffsfsf",    //
        "sffhfh",    // highlights of (2,2) and (4,2)
        "fsffff"}},  // the shadow of (1,4) covers the highlight of (0,3)
      {"a light figure inside the transparent ground",
       {"TTTT",  //
        "TLLT",  //
        "TLLT",  //
        "TTTT"},
       pf24bit,
       {"ffff",  //
        "fssf",  //
        "fssh",  //
        "ffhh"}},
      {"the left and right borders do not reach into the next row",
       {"LLLT",  //
        "LLLL",  // (0,1) follows a transparent pixel in memory, not in the image
        "LLLL",  // (3,2) is followed by one
        "TLLL"},
       pf24bit,
       {"ffsf",  //
        "fffs",  //
        "sfff",  //
        "fsff"}},
      {"a 16-bit source",
       {"LLL",  //
        "LDL",  //
        "TLL"},
       pf16bit,
       {"fff",    //
        "ssf",    // above the transparent pixel, and the dark one
        "fsh"}},  // right of the transparent pixel
  };
  for (const TCase& c : cases) {
    TOwned<TBitmap> glyph(Picture(c.Source, Source, c.Format));
    TOwned<TBitmap> disabled(TQXForm::GetDisabledGlyph(glyph.Object));
    // The source bitmap itself is converted as well: the glyph made with 16 bits reads as 24 bits
    // after the call. The returned bitmap is a new one that the caller frees.
    EXPECT_EQ(glyph->PixelFormat(), pf24bit) << c.Name;
    EXPECT_EQ(disabled->PixelFormat(), pf24bit) << c.Name;
    EXPECT_EQ(disabled->Width(), glyph->Width()) << c.Name;
    EXPECT_EQ(disabled->Height(), glyph->Height()) << c.Name;
    // Read with the legend of the three button colours only, so a source colour left in the result
    // turns up as '?' and fails the comparison.
    EXPECT_EQ(Pixels(disabled.Object, Disabled), c.Expected) << c.Name;
  }
}

TEST_F(QXFormTest, ShowingAppliesTheLanguageFilesOfTheClassChainOldestFirst) {
  struct TCase {
    std::vector<std::string> Files;
    const char* Captions;
    const char* FormCaption;
  } cases[] = {
      {{"TQXForm", "TA", "TB"}, "基础|甲|乙", "基础窗体"},
      {{"TQXForm", "TB"}, "基础|基础|乙", "基础窗体"},  // a missing file is skipped
      {{"TA"}, "设计|甲|甲", "B"},
      {{}, "设计|设计|设计", "B"},
  };
  // The base form's file sets all three labels and the form's caption, TA's file the middle and
  // top labels, TB's only the top one. Oldest first therefore ends in 基础|甲|乙; in the opposite
  // order the base form's file would overwrite everything with 基础.
  for (const TCase& c : cases) {
    Languages(c.Files);
    TOwned form(New<TB>(nullptr));
    // Set before showing, so that "B" remains visible when no file for the base form is there to
    // replace it.
    form->SetCaption("B");
    form->Show();
    EXPECT_EQ(form->Captions(), c.Captions) << c.Files.size();
    EXPECT_EQ(form->Caption(), c.FormCaption) << c.Files.size();
  }
}

TEST_F(QXFormTest, LanguageFilesAreAppliedOnEveryShowUnlessSwitchedOff) {
  Languages({"TQXForm", "TA", "TB"});
  TOwned form(New<TB>(nullptr));
  form->Show();
  form->Hide();
  // A caption changed by code does not survive the next Show, which reads the files again and puts
  // 甲 back.
  form->lblMiddle->SetCaption("改");
  form->Show();
  EXPECT_EQ(form->Captions(), "基础|甲|乙");

  form->Hide();
  form->lblMiddle->SetCaption("改");
  // The switch takes effect at the next Show, even on a form that has loaded its files before.
  form->LoadLanguageOnShow = false;
  form->Show();
  EXPECT_EQ(form->lblMiddle->Caption(), "改");
}

TEST_F(QXFormTest, LoadLanguageAndLoadOwnLanguageWalkTheirPartOfTheChain) {
  Languages({"TQXForm", "TA", "TB"});
  struct TCase {
    bool Own;
    bool WithAncestors;
    const char* Captions;
  } cases[] = {
      {false, true, "基础|甲|乙"},
      {true, true, "设计|甲|乙"},  // only the classes derived from the base form
      {false, false, "设计|设计|乙"},
      {true, false, "设计|设计|乙"},
  };
  // The forms are never shown, so the captions come from the one call alone. Without ancestors
  // only TB's file is read, and both functions give the same result; with them, LoadOwnLanguage
  // stops short of the base form and the first label keeps 设计.
  for (const TCase& c : cases) {
    TOwned form(New<TB>(nullptr));
    if (c.Own)
      form->LoadOwnLanguage(form.Object, c.WithAncestors);
    else
      form->LoadLanguage(form.Object, c.WithAncestors);
    EXPECT_EQ(form->Captions(), c.Captions) << c.Own << c.WithAncestors;
  }
  // A plain form of the base class reads only the base class's file.
  TOwned plain(New<TQXForm>(nullptr));
  plain->Show();
  EXPECT_EQ(plain->Caption(), "基础窗体");
}

TEST_F(QXFormTest, TranslateFormConvertsOnce) {
  Profile(936, "UICodePage=950\r\n");
  TOwned form(New<TA>(nullptr));
  form->lblBase->SetCaption("单号");
  form->TranslateForm();
  form->TranslateForm();
  EXPECT_TRUE(form->Translated);
  // The expected text is the traditional form, encoded for 950: the conversion replaces simplified
  // characters besides changing the encoding.
  const AnsiString once = ConvertCodePage("單號", 936, 950);
  EXPECT_EQ(form->lblBase->Caption(), once);
  // Converting again would not leave the text alone.
  form->QxConverter->DoTranslate(form.Object, true);
  // The converter was called directly, past the form's Translated mark. That the text changes here
  // shows that it was the mark which made the second TranslateForm harmless.
  EXPECT_NE(form->lblBase->Caption(), once);
}

TEST_F(QXFormTest, CodePagesMessagesAndDialogsComeFromTheConverter) {
  Languages({"TQXForm"});
  struct TCase {
    const char* CodePages;
    const char* UI;
    TCodePageChangeType UIChangeType;
    bool HasTranslator;
    const char* ShownDefault;
  } cases[] = {
      {"UICodePage=936\r\n", "936", 0, false, "没有"},
      {"UICodePage=950\r\nDBCodePage=936\r\n", "950", 2, true, "沒有"},
  };
  for (const TCase& c : cases) {
    Profile(936, c.CodePages);
    TOwned form(New<TQXForm>(nullptr));
    AnsiString text;
    form->GetSysCodePage(text);
    EXPECT_EQ(text, "936");
    form->GetUICodePage(text);
    EXPECT_EQ(text, c.UI);
    EXPECT_EQ(form->GetUIChangeType(), c.UIChangeType);
    // Both profiles give the data the same change type as the interface, so one column of the
    // table serves for both.
    EXPECT_EQ(form->GetDataChangeType(), c.UIChangeType);
    EXPECT_EQ(form->GetTranslator() != nullptr, c.HasTranslator);
    // The file's text is taken as it stands; only the default is converted.
    const AnsiString shown = c.HasTranslator ? ConvertCodePage(c.ShownDefault, 936, 950) : AnsiString(c.ShownDefault);
    // The key is not in the file, so the default comes back: converted when the flag is true and a
    // translator exists, unchanged in the next call with false.
    form->GetLangMessage("TQXForm", "sMissing", text, true, "没有");
    EXPECT_EQ(text, shown) << c.UI;
    form->GetLangMessage("TQXForm", "sMissing", text, false, "没有");
    EXPECT_EQ(text, "没有") << c.UI;
    form->GetLangMessage("TQXForm", "sGreeting", text, true, "没有");
    EXPECT_EQ(text, "你好") << c.UI;
  }

  // Answers dialogs in place of a user and records them. The profile of the last case, 950, still
  // applies here, and the caption is nevertheless expected as it was set.
  TTestUIDriver driver;
  driver.DialogAnswer = mrNo;
  TOwned form(New<TQXForm>(nullptr));
  form->SetCaption("工单");
  EXPECT_EQ(form->CodeMessageDlg("继续?", mtConfirmation, {mbYes, mbNo}), mrNo);
  // Stops the test before Dialogs[0] is read if no dialog was recorded.
  ASSERT_EQ(driver.Dialogs.size(), 1u);
  EXPECT_EQ(driver.Dialogs[0].Caption, "工单");
  EXPECT_EQ(driver.Dialogs[0].Kind, mtConfirmation);
  EXPECT_EQ(driver.Dialogs[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
}

}  // namespace
