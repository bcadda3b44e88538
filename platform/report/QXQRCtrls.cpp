/*
 * Tells the layout of a text type at a time when it can act on it: the setter stays silent while a
 * resource is loading, and Loaded fires the event afterwards.
 */
#include "platform/report/QXQRCtrls.h"

#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TQXQRDBText)

void TQXQRDBText::SetTextType(TQXTextType value) {
  textType_ = value;
  if (!ComponentState().Contains(csLoading)) OnTextTypeChange(this);
}

void TQXQRDBText::Loaded() {
  TQRDBText::Loaded();
  OnTextTypeChange(this);
}

void RegisterQXQRCtrlsClasses() {
  // The names follow the order of the enum's values.
  RegisterEnumType<TQXTextType>("TQXTextType",
                                {"qxtNone", "qxtDate", "qxtPercent", "qxtChinese", "qxtAsterisk", "qxtDictionary"});
  RegisterMethodType<TQXTextTypeEvent>("TQXTextTypeEvent");
  Publish<TQXQRDBText>()
      .Property("TextType", &TQXQRDBText::TextType, &TQXQRDBText::SetTextType, qxtNone)
      .Property("Dictionary", &TQXQRDBText::Dictionary)
      .Event("OnTextTypeChange", &TQXQRDBText::OnTextTypeChange);
}
