/*
 * Builds the error message and the simple values of the tree; each factory sets Kind together with
 * the one field that belongs to it.
 */
#include "platform/toolkit/FormResourceTree.h"

#include "platform/runtime/StrUtils.h"

EFormResourceError::EFormResourceError(const AnsiString& resourceName, int line, const AnsiString& reason)
    : Exception(resourceName + "(" + IntToStr(line) + "): " + reason),
      ResourceName(resourceName),
      Line(line),
      Reason(reason) {}

TFormValue TFormValue::OfInteger(int64_t value) {
  TFormValue result;
  result.Kind = TFormValueKind::Integer;
  result.Integer = value;
  return result;
}

TFormValue TFormValue::OfFloat(double value) {
  TFormValue result;
  result.Kind = TFormValueKind::Float;
  result.Float = value;
  return result;
}

TFormValue TFormValue::OfString(const AnsiString& utf8) {
  TFormValue result;
  result.Kind = TFormValueKind::String;
  result.Text = utf8;
  return result;
}

// Shares the Text field with OfString, so Kind alone tells the identifier True from the string
// 'True'.
TFormValue TFormValue::OfIdent(const AnsiString& ident) {
  TFormValue result;
  result.Kind = TFormValueKind::Ident;
  result.Text = ident;
  return result;
}
