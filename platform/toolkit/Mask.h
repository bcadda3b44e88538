#pragma once
// The edit with an input mask. EditMask is "mask;save;blank": the mask's
// positions, whether Text keeps the literal characters ('0' leaves them out,
// anything else or nothing keeps them) and the character that shows an empty
// position ('_' when none is given). The mask characters are those of the
// class library: L l (letter), A a (letter or digit), C c (any character),
// 0 9 (digit), # (digit or sign), the upper-case letter requiring the
// position; > and < change the case of what follows, <> ends that; \ makes
// the next character a literal; / and : are the date and time separators;
// _ is a blank; ! only marks the mask. EditText shows every position, an
// empty one as the blank character; Text gives an empty position as a space.
#include <vector>

#include "platform/toolkit/StdCtrls.h"

class EDBEditError : public Exception {
  using Exception::Exception;
};

class TCustomMaskEdit : public TCustomEdit {
  KR_CLASS(TCustomMaskEdit, TCustomEdit)

 public:
  explicit TCustomMaskEdit(TComponent* owner);

  const AnsiString& EditMask() const { return editMask_; }
  // Keeps the characters typed so far in the new mask's positions.
  void SetEditMask(const AnsiString& value);
  bool IsMasked() const { return !positions_.empty(); }
  AnsiString Text() const override;
  // With literals kept, the text is fitted to the mask field by field: what
  // comes before a literal of the text fills the field before that literal
  // from its left; without, the characters fill the positions in order.
  void SetText(const AnsiString& value) override;
  AnsiString MaskedEditText() const { return EditText(); }
  void SetMaskedEditText(const AnsiString& value);
  // Raises EDBEditError when a required position is empty, after moving the
  // caret there.
  virtual void ValidateEdit();

 protected:
  void TypeChar(char key) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void DoExit() override;

 private:
  struct TPosition {
    bool Literal = false;
    char Char = '\0';  // the literal, or the mask character
    int Case = 0;      // 1 upper, -1 lower
  };

  void Parse(const AnsiString& mask);
  // The characters of the edit positions in order, empty ones as spaces.
  AnsiString EditChars() const;
  AnsiString Format(const AnsiString& chars) const;
  bool Fits(const TPosition& position, char c) const;
  int NextEditPosition(int from) const;
  void ClearSelection(AnsiString& text);

  AnsiString editMask_;
  std::vector<TPosition> positions_;
  bool saveLiterals_ = true;
  char blank_ = '_';
};

class TMaskEdit : public TCustomMaskEdit {
  KR_CLASS(TMaskEdit, TCustomMaskEdit)

 public:
  using TCustomMaskEdit::TCustomMaskEdit;
};

void RegisterMaskClasses();
