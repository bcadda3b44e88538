#pragma once
// The report's expression evaluator: field references of the bound data
// sets ("ClientDataSet1.TA001", or "TA001" in any of them), text and number
// constants, + - * /, comparisons, AND, OR, NOT, and the functions
// PAGENUMBER, COLUMNNUMBER, REPORTTITLE, UPPER, LOWER, STR, IF. Texts added
// with + are concatenated. Prepare parses once; Value evaluates the parsed
// expression on the current records as often as asked.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Strings.h"

class TDataSet;
class TQuickRep;

class EQRExpressionError : public Exception {
  using Exception::Exception;
};

enum TQREvResultType { resInt, resDouble, resString, resBool, resError };

struct TQREvResult {
  TQREvResultType Kind = resString;
  int64_t IntResult = 0;
  double DblResult = 0;
  AnsiString StrResult;
  bool BooResult = false;

  // The value as printed: numbers in their shortest form, booleans "True"/"False".
  AnsiString AsString() const;
  double AsFloat() const;
  bool operator==(const TQREvResult& other) const;
};

class TQREvaluator {
 public:
  TQREvaluator();
  ~TQREvaluator();
  TQREvaluator(const TQREvaluator&) = delete;
  TQREvaluator& operator=(const TQREvaluator&) = delete;

  // The data sets whose fields the expression may name.
  std::vector<TDataSet*> DataSets;
  // The report the page and title functions ask; may stay null.
  TQuickRep* Report = nullptr;

  // Raises EQRExpressionError for an expression that does not parse or
  // names a field no bound data set has.
  void Prepare(const AnsiString& expression);
  void UnPrepare();
  bool Prepared() const { return root_ != nullptr; }
  // The value on the current records; raises EQRExpressionError when not prepared.
  TQREvResult Value() const;
  // Prepare, Value and UnPrepare in one.
  TQREvResult Calculate(const AnsiString& expression);

  struct TNode;

 private:
  std::unique_ptr<TNode> root_;
};
