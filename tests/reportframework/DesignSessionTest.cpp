// A whole design session as a user runs it: the option form opens the
// layout in design mode, a label is moved and re-captioned, the layout is
// saved under a name, the hot key ends the session, and the next run prints
// the change.
#include <gtest/gtest.h>

#include <vector>

#include "platform/report/QRCtrls.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/DreamDesigner.h"
#include "platform/toolkit/DreamDesignerScript.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/ScriptedInput.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/reportframework/OptionFormFixture.h"

class TDesignSessionLayout : public TRunLayout {
  KR_CLASS(TDesignSessionLayout, TRunLayout)

 public:
  using TRunLayout::TRunLayout;
};

KR_IMPLEMENT_CLASS(TDesignSessionLayout)

namespace {

constexpr const char* OrdersSql = "SELECT TA001, TA002 FROM $$MOCTA WHERE TA001 = '5101' ORDER BY TA002";

class DesignSessionTest : public OptionFormTest {
 protected:
  void SetUp() override {
    OptionFormTest::SetUp();
    ASSERT_TRUE(SignIn());
    Form->SetFormatClass(TDesignSessionLayout::StaticClass());
    Driver.OnModal = [this](TForm& form) {
      if (auto* edit = As<TEdit>(form.FindComponent("edtValue"))) {
        edit->SetText(LayoutName);
        form.SetModalResult(mrOk);
      }
    };
  }

  // The texts of the first page of a run with the stored layout name, with their left edges.
  std::vector<std::pair<AnsiString, double>> PrintedTexts(const AnsiString& name) {
    Form->cboFormStyleName->SetText(name);
    TfrmZRBaseFmt* layout = nullptr;
    EXPECT_EQ(Form->CreateFormatForm(Variant(OrdersSql), layout), 1);
    std::vector<std::pair<AnsiString, double>> texts;
    if (!layout) return texts;
    EXPECT_TRUE(layout->PrepareReport());
    for (const TQRCommand& command : layout->QuickRep1->QRPrinter()->Page(1).Commands)
      if (command.Kind == qcText) texts.emplace_back(command.Text, command.X);
    layout->Free();
    return texts;
  }

  static double LeftOf(const std::vector<std::pair<AnsiString, double>>& texts, const AnsiString& text) {
    for (const auto& [printed, x] : texts)
      if (printed == text) return x;
    ADD_FAILURE() << "not printed";
    return -1;
  }

  AnsiString LayoutName = "设计稿";
};

TEST_F(DesignSessionTest, AMovedAndRecaptionedLabelIsSavedAndTheHotKeyEndsTheSession) {
  const auto before = PrintedTexts("<New>");
  ASSERT_FALSE(before.empty());

  Form->cboFormStyleName->SetText("<New>");
  Form->OpenDesignForm();
  TfrmZRBaseFmt* layout = Form->DesignForm;
  ASSERT_NE(layout, nullptr);
  TDreamDesigner* designer = layout->DreamDesigner1;
  EXPECT_TRUE(designer->Active());
  EXPECT_EQ(layout->WindowState(), wsMaximized);
  EXPECT_FALSE(Form->Enabled());

  RunDesignerScript(*designer, "select:lblTitle; move:200,0; set:Caption=生产工单");
  // The stop key offers the changes: saved under the name typed.
  Driver.DialogAnswer = mrYes;
  FocusControl(*layout);
  PressKey(VK_F12, {ssCtrl});
  EXPECT_TRUE(layout->SaveReported);
  EXPECT_EQ(layout->LayoutName, LayoutName);
  EXPECT_EQ(Form->DesignForm, nullptr);
  EXPECT_TRUE(Form->Enabled());
  Application->ProcessMessages();

  const double movedTo = LeftOf(PrintedTexts(LayoutName), "生产工单");
  EXPECT_GT(movedTo, LeftOf(before, "工单"));
}

}  // namespace
