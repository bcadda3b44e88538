/*
 * Turns an expression text into a tree of nodes and computes its value by walking that tree.
 * Prepare runs a recursive descent parser, which binds names to the evaluator's data sets and
 * checks functions and their argument counts; the evaluator then owns the tree. Value evaluates it
 * from the root, reading fields and the page number afresh, so one parse serves many records. The
 * data sets must be in the list before Prepare and must outlive the tree, because nodes keep plain
 * pointers to them.
 */
#include "platform/report/QRExpr.h"

#include <cctype>
#include <cmath>

#include "platform/data/DataSet.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StrUtils.h"

namespace {

TQREvResult Text(const AnsiString& s) {
  TQREvResult r;
  r.Kind = resString;
  r.StrResult = s;
  return r;
}
TQREvResult Int(int64_t v) {
  TQREvResult r;
  r.Kind = resInt;
  r.IntResult = v;
  return r;
}
TQREvResult Dbl(double v) {
  TQREvResult r;
  r.Kind = resDouble;
  r.DblResult = v;
  return r;
}
TQREvResult Bool(bool v) {
  TQREvResult r;
  r.Kind = resBool;
  r.BooResult = v;
  return r;
}
bool IsNumber(const TQREvResult& r) { return r.Kind == resInt || r.Kind == resDouble; }

}  // namespace

AnsiString TQREvResult::AsString() const {
  switch (Kind) {
    case resInt:
      return std::to_string(IntResult);
    case resDouble:
      // The # places drop trailing zeros, so 2.50 prints as 2.5 and 3.0 as 3.
      return FormatFloat("0.##############", DblResult);
    case resBool:
      return BooResult ? "True" : "False";
    case resError:
    case resString:
      break;
  }
  return StrResult;
}

// A text that begins with a number counts as that number, so "12 pcs" gives 12. For a text without
// one, the empty text included, stod throws and the result is 0.
double TQREvResult::AsFloat() const {
  if (Kind == resInt) return static_cast<double>(IntResult);
  if (Kind == resDouble) return DblResult;
  if (Kind == resBool) return BooResult ? 1 : 0;
  try {
    return std::stod(StrResult);
  } catch (...) {
    return 0;
  }
}

// Numbers compare by value, so 1 equals 1.0. Different kinds otherwise compare as printed: 5
// equals "5", but a null field, which reads as an empty text, does not equal 0.
bool TQREvResult::operator==(const TQREvResult& other) const {
  if (IsNumber(*this) && IsNumber(other)) return AsFloat() == other.AsFloat();
  if (Kind == resBool && other.Kind == resBool) return BooResult == other.BooResult;
  return AsString() == other.AsString();
}

// One struct serves every kind of node. Constant belongs to nConst, DataSet and Name to nField,
// and Args holds the operands or arguments in the order written. Owner gives the page functions
// their way to the report.
struct TQREvaluator::TNode {
  enum TKind { nConst, nField, nUnary, nBinary, nFunction } Kind = nConst;
  TQREvResult Constant;
  TDataSet* DataSet = nullptr;
  AnsiString Name;  // field, operator or function
  std::vector<std::unique_ptr<TNode>> Args;
  TQREvaluator* Owner = nullptr;

  TQREvResult Eval() const;
};

namespace {

using TNodePtr = std::unique_ptr<TQREvaluator::TNode>;

// Each precedence level has its method, from Or, which binds loosest, down to Factor, and each
// calls the next tighter one for its operands. In 1 + 2 * 3, Sum takes 1 and then asks Product,
// which returns 2 * 3 as one operand, so the value is 7.
class TParser {
 public:
  TParser(const AnsiString& text, TQREvaluator& owner) : text_(text), owner_(owner) {}

  TNodePtr Parse() {
    TNodePtr node = Or();
    Skip();
    // Without this check, "1 2" would pass as 1 and the rest would be dropped silently.
    if (pos_ < text_.size()) Fail("unexpected \"" + text_.substr(pos_) + "\"");
    return node;
  }

 private:
  [[noreturn]] void Fail(const AnsiString& why) const {
    throw EQRExpressionError("Expression \"" + text_ + "\": " + why);
  }
  void Skip() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  // Blanks before the token are skipped even when it does not match, which the callers that look
  // at text_[pos_] afterwards rely on.
  bool Eat(const char* token) {
    Skip();
    const size_t n = std::char_traits<char>::length(token);
    if (text_.compare(pos_, n, token) != 0) return false;
    pos_ += n;
    return true;
  }
  // A keyword, not followed by an identifier character.
  bool EatWord(const char* word) {
    Skip();
    const size_t n = std::char_traits<char>::length(word);
    if (pos_ + n > text_.size() || !SameText(text_.substr(pos_, n), word)) return false;
    if (pos_ + n < text_.size() &&
        (std::isalnum(static_cast<unsigned char>(text_[pos_ + n])) || text_[pos_ + n] == '_'))
      return false;
    pos_ += n;
    return true;
  }
  TNodePtr Make(const AnsiString& op, TNodePtr a, TNodePtr b = nullptr) {
    auto node = std::make_unique<TQREvaluator::TNode>();
    // A missing second operand is what makes the node unary.
    node->Kind = b ? TQREvaluator::TNode::nBinary : TQREvaluator::TNode::nUnary;
    node->Name = op;
    node->Owner = &owner_;
    node->Args.push_back(std::move(a));
    if (b) node->Args.push_back(std::move(b));
    return node;
  }
  TNodePtr Or() {
    TNodePtr left = And();
    while (EatWord("OR")) left = Make("OR", std::move(left), And());
    return left;
  }
  TNodePtr And() {
    TNodePtr left = Compare();
    while (EatWord("AND")) left = Make("AND", std::move(left), Compare());
    return left;
  }
  // Takes at most one comparison. In A = B = C the second = is left over and Parse rejects it.
  TNodePtr Compare() {
    TNodePtr left = Sum();
    // The two-character operators must come first: otherwise "<=" would match "<" and the "="
    // would be taken for the start of an operand.
    for (const char* op : {"<>", "<=", ">=", "=", "<", ">"})
      if (Eat(op)) return Make(op, std::move(left), Sum());
    return left;
  }
  TNodePtr Sum() {
    TNodePtr left = Product();
    // Looping with the tree so far as the left operand groups from the left: 10 - 3 - 2 becomes
    // (10 - 3) - 2, which is 5.
    for (;;) {
      if (Eat("+"))
        left = Make("+", std::move(left), Product());
      else if (Eat("-"))
        left = Make("-", std::move(left), Product());
      else
        return left;
    }
  }
  TNodePtr Product() {
    TNodePtr left = Factor();
    for (;;) {
      if (Eat("*"))
        left = Make("*", std::move(left), Factor());
      else if (Eat("/"))
        left = Make("/", std::move(left), Factor());
      else
        return left;
    }
  }
  TNodePtr Constant(TQREvResult value) {
    auto node = std::make_unique<TQREvaluator::TNode>();
    node->Constant = std::move(value);
    node->Owner = &owner_;
    return node;
  }
  TNodePtr Factor() {
    Skip();
    if (pos_ >= text_.size()) Fail("an operand is missing");
    const char c = text_[pos_];
    if (Eat("(")) {
      TNodePtr inner = Or();
      if (!Eat(")")) Fail("\")\" is missing");
      return inner;
    }
    if (Eat("-")) return Make("NEG", Factor());
    // NOT takes just the next factor, so NOT A = B means (NOT A) = B, and negating a comparison
    // needs parentheses.
    if (EatWord("NOT")) return Make("NOT", Factor());
    if (c == '\'' || c == '"') return Quoted(c);
    if (std::isdigit(static_cast<unsigned char>(c))) return Number();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return Name();
    Fail("unexpected \"" + AnsiString(1, c) + "\"");
  }
  TNodePtr Quoted(char quote) {
    AnsiString value;
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size()) Fail("a text is not closed");
      if (text_[pos_] == quote) {
        // A doubled quote stands for one quote character, so 'it''s' reads as it's.
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == quote) {
          value += quote;
          pos_ += 2;
          continue;
        }
        ++pos_;
        return Constant(Text(value));
      }
      value += text_[pos_++];
    }
  }
  TNodePtr Number() {
    const size_t start = pos_;
    bool dot = false;
    while (pos_ < text_.size() &&
           (std::isdigit(static_cast<unsigned char>(text_[pos_])) || (text_[pos_] == '.' && !dot))) {
      dot = dot || text_[pos_] == '.';
      ++pos_;
    }
    const AnsiString digits = text_.substr(start, pos_ - start);
    // The dot alone decides the kind: 3 stays an integer while 3.0 becomes a double, which later
    // selects integer or floating arithmetic.
    return Constant(dot ? Dbl(std::stod(digits)) : Int(std::stoll(digits)));
  }
  AnsiString Identifier() {
    const size_t start = pos_;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // Tries the readings in a fixed order: a call, a qualified field, a built-in word, then a bare
  // field. A field named like a built-in word can therefore be reached only with its data set's
  // name in front. For a bare name, the first open data set in the list that has the field wins,
  // and closed ones are passed over.
  TNodePtr Name() {
    AnsiString first = Identifier();
    if (Eat("(")) return Function(first);
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      AnsiString field = Identifier();
      for (TDataSet* dataSet : owner_.DataSets)
        if (dataSet && SameText(dataSet->Name(), first)) return FieldNode(dataSet, field);
      Fail("no data set " + first);
    }
    for (const char* word : {"PAGENUMBER", "COLUMNNUMBER", "REPORTTITLE", "TRUE", "FALSE"})
      if (SameText(first, word)) return FunctionNode(UpperCase(first));
    for (TDataSet* dataSet : owner_.DataSets)
      if (dataSet && dataSet->Active() && dataSet->FindField(first)) return FieldNode(dataSet, first);
    Fail("no field " + first);
  }
  TNodePtr FieldNode(TDataSet* dataSet, const AnsiString& field) {
    // The fields of a closed data set are not checked here; FieldValue looks the name up again at
    // each evaluation and raises the error then.
    if (dataSet->Active() && !dataSet->FindField(field)) Fail("no field " + dataSet->Name() + "." + field);
    auto node = std::make_unique<TQREvaluator::TNode>();
    node->Kind = TQREvaluator::TNode::nField;
    node->DataSet = dataSet;
    node->Name = field;
    node->Owner = &owner_;
    return node;
  }
  TNodePtr FunctionNode(const AnsiString& name) {
    auto node = std::make_unique<TQREvaluator::TNode>();
    node->Kind = TQREvaluator::TNode::nFunction;
    node->Name = name;
    node->Owner = &owner_;
    return node;
  }
  TNodePtr Function(const AnsiString& name) {
    TNodePtr node = FunctionNode(UpperCase(name));
    if (!Eat(")")) {
      do node->Args.push_back(Or());
      while (Eat(","));
      if (!Eat(")")) Fail("\")\" is missing after the arguments of " + name);
    }
    static const std::vector<std::pair<const char*, size_t>> known{
        {"PAGENUMBER", 0}, {"COLUMNNUMBER", 0}, {"REPORTTITLE", 0}, {"UPPER", 1}, {"LOWER", 1}, {"STR", 1}, {"IF", 3}};
    for (const auto& [fn, count] : known)
      if (node->Name == fn) {
        // Eval indexes Args without checking their number, so this count check must hold for each
        // function it handles.
        if (node->Args.size() != count) Fail(name + " takes " + std::to_string(count) + " arguments");
        return node;
      }
    Fail("no function " + name);
  }

  AnsiString text_;
  size_t pos_ = 0;
  TQREvaluator& owner_;
};

// A closed or empty data set and a null field give an empty text, whatever the field's type. A
// null number plus 5 is thus joined as the text "5", while null times 5 counts the null as 0.
TQREvResult FieldValue(TDataSet* dataSet, const AnsiString& name) {
  if (!dataSet->Active()) return Text("");
  TField* field = dataSet->FindField(name);
  if (!field) throw EQRExpressionError("No field " + dataSet->Name() + "." + name);
  if (dataSet->IsEmpty() || field->IsNull()) return Text("");
  switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      return Int(field->AsInteger());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return Dbl(field->AsFloat());
    case ftBoolean:
      return Bool(field->AsBoolean());
    default:
      return Text(field->AsString());
  }
}

// One text operand is enough to make + join: 1 + "a" gives "1a". Division gives a double even for
// integers, 7 / 2 being 3.5, while the other operators keep two integers an integer.
TQREvResult Arithmetic(const AnsiString& op, const TQREvResult& a, const TQREvResult& b) {
  if (op == "+" && (a.Kind == resString || b.Kind == resString)) return Text(a.AsString() + b.AsString());
  if (op == "/") {
    // A null field or a text without a leading number counts as 0 here too and raises the same
    // error.
    if (b.AsFloat() == 0) throw EQRExpressionError("Division by zero");
    return Dbl(a.AsFloat() / b.AsFloat());
  }
  if (a.Kind == resInt && b.Kind == resInt) {
    if (op == "+") return Int(a.IntResult + b.IntResult);
    if (op == "-") return Int(a.IntResult - b.IntResult);
    return Int(a.IntResult * b.IntResult);
  }
  if (op == "+") return Dbl(a.AsFloat() + b.AsFloat());
  if (op == "-") return Dbl(a.AsFloat() - b.AsFloat());
  return Dbl(a.AsFloat() * b.AsFloat());
}

// Gives -1, 0 or 1, from which Eval derives the four ordering operators. Unless both sides are
// numbers they are ordered as texts, so "10" comes before "9".
int Order(const TQREvResult& a, const TQREvResult& b) {
  if (IsNumber(a) && IsNumber(b)) return a.AsFloat() < b.AsFloat() ? -1 : (a.AsFloat() > b.AsFloat() ? 1 : 0);
  const int c = a.AsString().compare(b.AsString());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

TQREvResult TQREvaluator::TNode::Eval() const {
  switch (Kind) {
    case nConst:
      return Constant;
    case nField:
      return FieldValue(DataSet, Name);
    case nUnary: {
      const TQREvResult a = Args[0]->Eval();
      // BooResult is set only for boolean results, so NOT, AND, OR and IF treat a number or a text
      // as false, even 1 or "True".
      if (Name == "NOT") return Bool(!a.BooResult);
      return a.Kind == resInt ? Int(-a.IntResult) : Dbl(-a.AsFloat());
    }
    case nBinary: {
      const TQREvResult a = Args[0]->Eval();
      // The right side is skipped once the left decides, so X <> 0 AND 10 / X > 1 raises no
      // division error when X is 0.
      if (Name == "AND" && !a.BooResult) return Bool(false);
      if (Name == "OR" && a.BooResult) return Bool(true);
      const TQREvResult b = Args[1]->Eval();
      if (Name == "AND" || Name == "OR") return Bool(b.BooResult);
      if (Name == "=") return Bool(a == b);
      if (Name == "<>") return Bool(!(a == b));
      if (Name == "<") return Bool(Order(a, b) < 0);
      if (Name == ">") return Bool(Order(a, b) > 0);
      if (Name == "<=") return Bool(Order(a, b) <= 0);
      if (Name == ">=") return Bool(Order(a, b) >= 0);
      return Arithmetic(Name, a, b);
    }
    case nFunction:
      break;
  }
  const TQuickRep* report = Owner->Report;
  if (Name == "PAGENUMBER") return Int(report ? report->PageNumber() : 0);
  if (Name == "COLUMNNUMBER") return Int(1);
  if (Name == "REPORTTITLE") return Text(report ? report->ReportTitle : AnsiString());
  if (Name == "TRUE" || Name == "FALSE") return Bool(Name == "TRUE");
  if (Name == "UPPER") return Text(UpperCase(Args[0]->Eval().AsString()));
  if (Name == "LOWER") return Text(LowerCase(Args[0]->Eval().AsString()));
  if (Name == "STR") return Text(Args[0]->Eval().AsString());
  // Only IF is left at this point. Just the chosen branch is evaluated, so IF(X = 0, 0, 10 / X)
  // can guard its own division.
  return Args[0]->Eval().BooResult ? Args[1]->Eval() : Args[2]->Eval();
}

TQREvaluator::TQREvaluator() = default;
TQREvaluator::~TQREvaluator() = default;

// The old tree is replaced only after the parse succeeds; when it raises, the earlier expression
// stays prepared.
void TQREvaluator::Prepare(const AnsiString& expression) { root_ = TParser(expression, *this).Parse(); }

void TQREvaluator::UnPrepare() { root_.reset(); }

TQREvResult TQREvaluator::Value() const {
  if (!root_) throw EQRExpressionError("The expression is not prepared");
  return root_->Eval();
}

// Shares the one tree with Prepare, so an expression prepared earlier is lost and must be prepared
// again.
TQREvResult TQREvaluator::Calculate(const AnsiString& expression) {
  Prepare(expression);
  TQREvResult result = Value();
  UnPrepare();
  return result;
}
