/*
 * Checks the text the form writer produces, either whole or as differences from the form's
 * built-in resource, and reads that text back into a second form. The usual path is to build a
 * sample form, change it, write it, construct a fresh copy and apply the text to it. Both forms
 * start from the same resource, so the differences alone must carry every change made here.
 * Expected texts are matched with their indentation and CRLF line ends, since these show the level
 * at which something is written.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/FormResourceLoader.h"
#include "platform/toolkit/FormResourceWriter.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"
#include "tests/platform/toolkit/FormResourceSamples.h"

namespace {

// Frees the object when the scope ends, also when a failed ASSERT leaves the test early. Several
// of these in one test run in reverse order of declaration.
struct TFreeLater {
  TObject* Object;
  ~TFreeLater() { Object->Free(); }
};

TEST(FormResourceWriter, AnUnchangedFormHasNoDifferences) {
  auto* form = New<TfrmSampleChild>(nullptr);
  TFreeLater later{form};
  EXPECT_EQ(WriteComponentDifferences(*form), "inherited frmSampleChild: TfrmSampleChild\r\nend\r\n");
}

TEST(FormResourceWriter, DifferencesNameTheWayToTheChangedComponent) {
  auto* form = New<TfrmSampleChild>(nullptr);
  TFreeLater later{form};
  // The caption is held in the machine's code page, while the expected text below is UTF-8, so the
  // writer has to convert it.
  form->btnOk->SetCaption(Narrow("Go 前进"));
  // Red sits in the low byte of a color, so 0x0000FF comes out as clRed.
  form->btnOk->OwnFont()->SetColor(0x0000FF);
  EXPECT_EQ(WriteComponentDifferences(*form),
            "inherited frmSampleChild: TfrmSampleChild\r\n"
            "  inherited pnlMain: TSampleControl\r\n"
            "    inherited btnOk: TSampleControl\r\n"
            "      Caption = 'Go 前进'\r\n"
            "      Font.Color = clRed\r\n"
            "    end\r\n"
            "  end\r\n"
            "end\r\n");
}

TEST(FormResourceWriter, WithoutAncestorDefaultsAreLeftOut) {
  auto* form = New<TfrmSampleBase>(nullptr);
  TFreeLater later{form};
  AnsiString text = WriteComponentResource(*form);
  // Position 0 means the text opens with this line, and with object rather than inherited, because
  // nothing is compared with an ancestor.
  EXPECT_EQ(text.find("object frmSampleBase: TfrmSampleBase\r\n"), 0u);
  EXPECT_NE(text.find("    object btnOk: TSampleControl\r\n"), AnsiString::npos);
  EXPECT_NE(text.find("      Kind = skRaised\r\n"), AnsiString::npos);
  EXPECT_EQ(text.find("Kind = skPlain"), AnsiString::npos);
  EXPECT_EQ(text.find("Visible"), AnsiString::npos);
  EXPECT_NE(text.find("    OnTimer = btnOkClick\r\n"), AnsiString::npos);
  EXPECT_NE(text.find("      Lines.Strings = (\r\n        'first'\r\n        'second')\r\n"), AnsiString::npos);
  // The timer is no control, so it stands at the form's level, before the controls.
  EXPECT_LT(text.find("object tmrPoll"), text.find("object pnlMain"));
}

// Compares two forms by everything the writer sees of them.
void ExpectSameForm(TComponent& expected, TComponent& actual) {
  // A property the writer skips goes unnoticed here, so callers also check important values
  // directly.
  EXPECT_EQ(WriteComponentResource(expected), WriteComponentResource(actual));
}

// The changes cover the form itself, nested objects, lists, a variant, wide text, a new parent, a
// collection item, an event and an added component.
TEST(FormResourceWriter, WrittenDifferencesReadBackToTheSameForm) {
  auto* form = New<TfrmSampleChild>(nullptr);
  TFreeLater later{form};
  form->SetCaption("Stored layout");
  form->pnlMain->OwnFont()->SetStyle(TFontStyles{fsItalic, fsUnderline});
  form->btnOk->SetBounds(10, 20, 30, 40);
  form->btnOk->Lines()->Add("third");
  form->btnOk->Extra = Variant(int32_t{7});
  form->btnOk->WideCaption = u"한글";
  form->btnOk->SetParent(form);  // moved out of the panel
  form->edtExtra->Items()->Item(0)->Caption = "changed";
  // Bound through the class that declares the handler, as its published method is.
  form->edtExtra->OnClick = TNotifyEvent::Bind<&TfrmSampleBare::btnOkClick>(static_cast<TfrmSampleBare*>(form));
  // The form owns the note while the panel is its parent, so the copy must restore both relations.
  // The name is what lets the copy's note be found again.
  auto* note = New<TSampleControl>(form);
  note->SetName("lblNote");
  note->SetParent(form->pnlMain);
  note->SetCaption(Narrow("说明"));
  note->Buddy = form->edtExtra;
  note->Options = TSampleOptions{soAutoSize};

  AnsiString layout = WriteComponentDifferences(*form);
  auto* copy = New<TfrmSampleChild>(nullptr);
  TFreeLater laterCopy{copy};
  ReadComponentResource(*copy, layout, "Layout.form");

  ExpectSameForm(*form, *copy);
  auto* copiedNote = As<TSampleControl>(copy->FindComponent("lblNote"));
  ASSERT_TRUE(copiedNote);
  EXPECT_EQ(copiedNote->Parent(), copy->pnlMain);
  EXPECT_EQ(copiedNote->Buddy, copy->edtExtra);
  EXPECT_EQ(copy->btnOk->Parent(), copy);
  EXPECT_EQ(copy->btnOk->WideCaption, u"한글");
  // The click must land in the copy's own Calls, which shows that the handler name was bound to
  // the copy and not to the original form.
  copy->edtExtra->Click();
  EXPECT_EQ(copy->Calls.back(), "btnOkClick edtExtra");
}

TEST(FormResourceWriter, StoredLayoutTextCanTravelInTheMachineCodePage) {
  auto* form = New<TfrmSampleChild>(nullptr);
  TFreeLater later{form};
  form->btnOk->SetCaption(Narrow("打印"));
  // 936 is the code page for simplified Chinese. Reading must be given the same number, and the
  // search matches only where Narrow yields the same bytes.
  AnsiString gb = WriteComponentDifferences(*form, 936);
  EXPECT_NE(gb.find(Narrow("'打印'")), AnsiString::npos);
  auto* copy = New<TfrmSampleChild>(nullptr);
  TFreeLater laterCopy{copy};
  ReadComponentResource(*copy, gb, "Layout.form", 936);
  EXPECT_EQ(copy->btnOk->Caption(), Narrow("打印"));
}

TEST(FormResourceWriter, HandlersOfOtherObjectsAreNotWritten) {
  auto* form = New<TfrmSampleChild>(nullptr);
  TFreeLater later{form};
  auto* other = New<TfrmSampleBare>(nullptr);
  TFreeLater laterOther{other};
  // Both forms publish btnOkClick, so only the bound object differs; writing the bare name would
  // bind the handler to the wrong form on reading.
  form->edtExtra->OnClick = TNotifyEvent::Bind<&TfrmSampleBare::btnOkClick>(other);
  EXPECT_EQ(WriteComponentDifferences(*form).find("OnClick"), AnsiString::npos);
}

// A control that owns a labelling part of its own, as labelled edits do.
class TSampleLabelled : public TSampleControl {
  KR_CLASS(TSampleLabelled, TSampleControl)

 public:
  // The part's owner is this control, not the form, so it does not count among the form's
  // components.
  explicit TSampleLabelled(TComponent* owner) : TSampleControl(owner), part_(New<TSampleControl>(this)) {
    part_->SetName("EditLabel");
  }
  TSampleControl* EditLabel() const { return part_; }

 private:
  TSampleControl* part_;
};
KR_IMPLEMENT_CLASS(TSampleLabelled)

TEST(FormResourceWriter, APartTheComponentOwnsIsWrittenThroughIt) {
  // Only a getter is published, so reading has to fill the existing part instead of replacing it.
  Publish<TSampleLabelled>().Property("EditLabel", &TSampleLabelled::EditLabel);
  auto* form = New<TfrmSampleBare>(nullptr);
  TFreeLater later{form};
  auto* edit = New<TSampleLabelled>(form);
  edit->SetName("edtCode");
  edit->SetParent(form);
  edit->EditLabel()->SetCaption("Code");
  AnsiString text = WriteComponentResource(*form);
  // Four spaces place the line among edtCode's own properties, as a dotted path and not as a
  // nested object.
  EXPECT_NE(text.find("    EditLabel.Caption = 'Code'\r\n"), AnsiString::npos);

  auto* copy = New<TfrmSampleBare>(nullptr);
  TFreeLater laterCopy{copy};
  ReadComponentResource(*copy, text, "Labelled.form");
  auto* copiedEdit = As<TSampleLabelled>(copy->FindComponent("edtCode"));
  ASSERT_TRUE(copiedEdit);
  EXPECT_EQ(copiedEdit->EditLabel()->Caption(), "Code");
  // Only edtCode counts; a second component would mean the part had been created again in the
  // form.
  EXPECT_EQ(copy->ComponentCount(), 1);
}

}  // namespace

namespace {
TEST(FormResourceWriter, AGlyphTravelsAsTheBytesOfItsBitmap) {
  auto* form = New<TfrmSampleChild>(nullptr);
  TFreeLater later{form};
  auto* button = New<TBitBtn>(form);
  button->SetName("btnGlyph");
  button->SetParent(form);
  TBitmap glyph;
  // 32 by 16 holds two 16 by 16 images side by side, matching the glyph count of 2 set below. The
  // filled rectangle lies within the first.
  glyph.SetSize(32, 16);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{2, 3, 9, 8});
  button->SetGlyph(&glyph);
  button->SetNumGlyphs(2);

  const AnsiString layout = WriteComponentDifferences(*form);
  EXPECT_NE(layout.find("Glyph.Data = {"), AnsiString::npos) << layout;
  auto* copy = New<TfrmSampleChild>(nullptr);
  TFreeLater laterCopy{copy};
  ReadComponentResource(*copy, layout, "Layout.form");
  auto* copied = As<TBitBtn>(copy->FindComponent("btnGlyph"));
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->NumGlyphs(), 2);
  EXPECT_EQ(copied->Glyph()->SaveToBytes(), button->Glyph()->SaveToBytes());
}
}  // namespace
