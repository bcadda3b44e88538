#pragma once
// The data text that layouts add in the designer: a data text with a text
// type naming the print format it wants (date, percent, capital amount,
// masked, dictionary) and the dictionary of codes and their texts. Whenever
// its text type changes, and once its resource has been read, it fires
// OnTextTypeChange so that its layout can bind the matching OnPrint handler.
#include <cstdint>

#include "platform/report/QRCtrls.h"

enum TQXTextType { qxtNone, qxtDate, qxtPercent, qxtChinese, qxtAsterisk, qxtDictionary };

class TQXQRDBText;
using TQXTextTypeEvent = TEvent<void(TQXQRDBText* Sender)>;

class TQXQRDBText : public TQRDBText {
  KR_CLASS(TQXQRDBText, TQRDBText)

 public:
  explicit TQXQRDBText(TComponent* owner) : TQRDBText(owner) {}

  TQXTextType TextType() const { return textType_; }
  void SetTextType(TQXTextType value);
  // code, #3, text, "||", code, #3, text, ...
  AnsiString Dictionary;
  TQXTextTypeEvent OnTextTypeChange;

  void Loaded() override;

 private:
  TQXTextType textType_ = qxtNone;
};

// Publishes the class and registers its types.
void RegisterQXQRCtrlsClasses();
