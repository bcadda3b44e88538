/*
 * Turns resource text into a TFormObject tree in one pass of recursive descent. ParseFormResource
 * brings the text to UTF-8 and hands it to a TParser, whose methods for objects, properties and
 * values share one position, one line counter and one list of pending comments. SkipBlanks gathers
 * comments into that list and the next entry takes them, so TakeComments has to run before
 * anything nested in the entry is read. The first fault throws through Fail with the current line,
 * and no partial tree comes back.
 */
#include "platform/toolkit/FormResourceParser.h"

#include <charconv>

#include "platform/runtime/StrUtils.h"

namespace {

// Deeper nesting than any real form has; beyond it the text is refused
// rather than risking the stack.
constexpr int MaxDepth = 200;

// Letters are ASCII only, so a UTF-8 byte of 0x80 or more ends an identifier or keyword.
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Setting bit 0x20 lowers a letter: 'F' becomes 'f', which gives 5 + 10 = 15. The caller must have
// checked the digit first.
int HexValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// Puts six bits into each trailing byte: 0x20AC becomes E2 82 AC. The caller has already refused
// surrogates and codes above 0x10FFFF.
void AppendUtf8(AnsiString& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Keeps references to the text and the name, so both must outlive the parser. The position is not
// reset, so one parser serves one ParseRoot call.
class TParser {
 public:
  TParser(const AnsiString& text, const AnsiString& resourceName) : text_(text), name_(resourceName) {}

  TFormObject ParseRoot() {
    SkipBlanks();
    TFormObject root = ParseObject(0);
    SkipBlanks();
    if (!AtEnd()) Fail("End of text expected");
    return root;
  }

 private:
  [[noreturn]] void Fail(const AnsiString& reason) const { throw EFormResourceError(name_, line_, reason); }

  bool AtEnd() const { return pos_ >= text_.size(); }
  // Past the end this answers '\0', which starts no token, so lookahead needs no bounds checks of
  // its own.
  char Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

  // Blanks, line breaks and comments; the comments wait for the next entry.
  void SkipBlanks() {
    while (!AtEnd()) {
      char c = Peek();
      if (c == '\n') {
        // '\r' is a plain blank and '\n' alone counts, so a CR LF pair is one line.
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '/' && Peek(1) == '/') {
        size_t end = text_.find('\n', pos_);
        if (end == AnsiString::npos) end = text_.size();
        AnsiString comment = text_.substr(pos_ + 2, end - pos_ - 2);
        if (!comment.empty() && comment.back() == '\r') comment.pop_back();
        // The printer writes one blank after the slashes, so one is dropped; deeper indentation
        // inside the comment stays.
        if (!comment.empty() && comment.front() == ' ') comment.erase(0, 1);
        comments_.push_back(comment);
        // Stops on the line break itself, so that the next round counts the line.
        pos_ = end;
      } else {
        return;
      }
    }
  }

  std::vector<AnsiString> TakeComments() {
    std::vector<AnsiString> taken;
    taken.swap(comments_);
    return taken;
  }

  // An identifier; with dotted, also the dotted names of held objects' properties.
  AnsiString ReadIdent(bool dotted) {
    if (!IsIdentStart(Peek())) Fail("Identifier expected");
    size_t start = pos_;
    for (;;) {
      while (IsIdentChar(Peek())) ++pos_;
      // A dot is taken only when a name follows it, so Font.Name is one identifier.
      if (!dotted || Peek() != '.' || !IsIdentStart(Peek(1))) break;
      ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }

  // Looks without moving, so the caller skips the word itself. The character after the word must
  // end it: endColor and Object.Tag are property names, not keywords.
  bool PeekKeyword(const char* keyword) const {
    size_t length = std::char_traits<char>::length(keyword);
    if (pos_ + length > text_.size() || !SameText(text_.substr(pos_, length), keyword)) return false;
    return !IsIdentChar(Peek(length)) && Peek(length) != '.';
  }

  void Expect(char symbol, const char* what) {
    SkipBlanks();
    if (Peek() != symbol) Fail(AnsiString("'") + what + "' expected");
    ++pos_;
  }

  TFormObject ParseObject(int depth) {
    if (depth > MaxDepth) Fail("Objects nested too deeply");
    TFormObject object;
    object.Comments = TakeComments();
    object.Line = line_;
    if (PeekKeyword("object")) {
      object.Kind = TFormObjectKind::Object;
    } else if (PeekKeyword("inherited")) {
      object.Kind = TFormObjectKind::Inherited;
    } else if (PeekKeyword("inline")) {
      object.Kind = TFormObjectKind::Inline;
    } else {
      Fail("'object', 'inherited' or 'inline' expected");
    }
    ReadIdent(false);
    SkipBlanks();
    AnsiString first = ReadIdent(false);
    SkipBlanks();
    // A name without a colon after it was the class, and the object stays unnamed.
    if (Peek() == ':') {
      ++pos_;
      SkipBlanks();
      object.Name = first;
      object.ClassName = ReadIdent(false);
    } else {
      object.ClassName = first;
    }
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("'end' expected");
      if (PeekKeyword("end")) break;
      if (PeekKeyword("object") || PeekKeyword("inherited") || PeekKeyword("inline")) {
        object.Children.push_back(ParseObject(depth + 1));
        continue;
      }
      if (!object.Children.empty()) Fail("A property cannot follow the child objects");
      object.Properties.push_back(ParseProperty(depth));
    }
    // Comments still waiting here stood between the last entry and "end".
    object.EndComments = TakeComments();
    pos_ += 3;
    return object;
  }

  TFormProperty ParseProperty(int depth) {
    TFormProperty property;
    property.Comments = TakeComments();
    property.Line = line_;
    property.Name = ReadIdent(true);
    Expect('=', "=");
    SkipBlanks();
    // A value starts one level below its object, so nested objects and nested values draw on the
    // same depth limit.
    property.Value = ParseValue(depth + 1);
    return property;
  }

  TFormValue ParseValue(int depth) {
    if (depth > MaxDepth) Fail("Values nested too deeply");
    char c = Peek();
    if (c == '\'' || c == '#') return TFormValue::OfString(ParseString());
    if (c == '-' || c == '+' || c == '$' || IsDigit(c)) return ParseNumber();
    if (IsIdentStart(c)) return TFormValue::OfIdent(ReadIdent(true));
    TFormValue value;
    switch (c) {
      case '[':
        value.Kind = TFormValueKind::Set;
        ParseSet(value);
        return value;
      case '(':
        value.Kind = TFormValueKind::List;
        ParseList(value, depth);
        return value;
      case '{':
        value.Kind = TFormValueKind::Binary;
        ParseBinary(value);
        return value;
      case '<':
        value.Kind = TFormValueKind::Collection;
        ParseCollection(value, depth);
        return value;
      default:
        Fail(AtEnd() ? "Property value expected" : "Invalid property value");
    }
  }

  // Quoted parts and character codes that touch each other make one segment;
  // "+" joins segments, also across lines.
  AnsiString ParseString() {
    AnsiString result = ParseStringSegment();
    for (;;) {
      // The search for "+" can run over line breaks and over comments that belong to the next
      // entry. If there is no "+", position, line and comment count go back together; otherwise
      // those comments would be gathered twice and later faults would name a wrong line.
      size_t pos = pos_;
      int line = line_;
      size_t comments = comments_.size();
      SkipBlanks();
      if (Peek() != '+') {
        pos_ = pos;
        line_ = line;
        comments_.resize(comments);
        return result;
      }
      ++pos_;
      SkipBlanks();
      if (Peek() != '\'' && Peek() != '#') Fail("String expected");
      result += ParseStringSegment();
    }
  }

  AnsiString ParseStringSegment() {
    AnsiString result;
    for (;;) {
      if (Peek() == '\'') {
        ++pos_;
        for (;;) {
          if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail("Unterminated string");
          char c = text_[pos_++];
          if (c == '\'') {
            // Two quotes stand for one, so 'it''s' gives it's; a single quote closes the part.
            if (Peek() != '\'') break;
            ++pos_;
          }
          result += c;
        }
      } else if (Peek() == '#') {
        ++pos_;
        uint32_t code = 0;
        bool hex = Peek() == '$';
        if (hex) ++pos_;
        size_t start = pos_;
        while (hex ? IsHexDigit(Peek()) : IsDigit(Peek())) {
          code = code * (hex ? 16 : 10) + static_cast<uint32_t>(HexValue(Peek()));
          // Tested after each digit, which keeps code small enough that the next multiplication
          // cannot overflow 32 bits.
          if (code > 0x10FFFF) Fail("Invalid character code");
          ++pos_;
        }
        if (pos_ == start) Fail("Character code expected");
        // Surrogate halves are not characters of their own and have no valid UTF-8 form.
        if (code >= 0xD800 && code <= 0xDFFF) Fail("Invalid character code");
        AppendUtf8(result, code);
      } else {
        return result;
      }
    }
  }

  TFormValue ParseNumber() {
    size_t start = pos_;
    bool negative = Peek() == '-';
    if (Peek() == '-' || Peek() == '+') ++pos_;
    if (Peek() == '$') {
      ++pos_;
      size_t digits = pos_;
      uint64_t magnitude = 0;
      while (IsHexDigit(Peek())) {
        // Sixteen digits fill 64 bits, leading zeros included; one more would push the top digit
        // out. $FFFFFFFFFFFFFFFF is accepted and gives -1.
        if (pos_ - digits >= 16) Fail("Integer out of range");
        magnitude = magnitude * 16 + static_cast<uint64_t>(HexValue(Peek()));
        ++pos_;
      }
      if (pos_ == digits) Fail("Hexadecimal digits expected");
      // Hexadecimal text is the value's bits, as the class library writes colours and masks.
      // Negated as unsigned bits, so that -$8000000000000000 is the smallest integer.
      return TFormValue::OfInteger(static_cast<int64_t>(negative ? 0 - magnitude : magnitude));
    }
    if (!IsDigit(Peek())) Fail("Number expected");
    bool isFloat = false;
    while (IsDigit(Peek())) ++pos_;
    if (Peek() == '.' && IsDigit(Peek(1))) {
      isFloat = true;
      ++pos_;
      while (IsDigit(Peek())) ++pos_;
    }
    // The e counts as an exponent only with a digit after it and its optional sign. Otherwise it
    // stays unread and the check below refuses the number: 1e5 is a float, 1e is invalid.
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '-' || Peek(1) == '+') && IsDigit(Peek(2))))) {
      isFloat = true;
      pos_ += 2;
      while (IsDigit(Peek())) ++pos_;
    }
    // from_chars accepts a minus sign but no plus, so a leading "+" is left out.
    const char* first = text_.data() + start + (text_[start] == '+' ? 1 : 0);
    const char* last = text_.data() + pos_;
    char suffix = static_cast<char>(Peek() | 0x20);
    if (suffix == 's' || suffix == 'c' || suffix == 'd') {
      ++pos_;
    } else {
      suffix = 0;
    }
    if (IsIdentChar(Peek())) Fail("Invalid number");
    // A suffix makes a float even without a point: 12c is 12.0 marked 'c'. A plain 12 never passes
    // through a double, so large integers keep all their digits.
    if (!isFloat && !suffix) {
      int64_t value = 0;
      auto [end, error] = std::from_chars(first, last, value);
      if (error != std::errc() || end != last) Fail("Integer out of range");
      return TFormValue::OfInteger(value);
    }
    double value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) Fail("Float out of range");
    TFormValue result = TFormValue::OfFloat(value);
    result.FloatSuffix = suffix;
    return result;
  }

  void ParseSet(TFormValue& value) {
    ++pos_;
    SkipBlanks();
    // The empty set is settled here because the loop wants a name in each round, which also
    // refuses [a,].
    if (Peek() == ']') {
      ++pos_;
      return;
    }
    for (;;) {
      SkipBlanks();
      value.Elements.push_back(ReadIdent(false));
      SkipBlanks();
      if (Peek() == ']') break;
      if (Peek() != ',') Fail("',' or ']' expected");
      ++pos_;
    }
    ++pos_;
  }

  void ParseList(TFormValue& value, int depth) {
    ++pos_;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("')' expected");
      if (Peek() == ')') break;
      // Blanks alone separate items: ('a' 'b') is two strings, since ParseString joins parts only
      // when they touch or have "+" between them.
      value.Items.push_back(ParseValue(depth + 1));
    }
    ++pos_;
  }

  void ParseBinary(TFormValue& value) {
    ++pos_;
    int high = -1;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("'}' expected");
      char c = Peek();
      if (c == '}') break;
      if (!IsHexDigit(c)) Fail("Invalid binary value");
      ++pos_;
      // high is -1 between bytes and holds the first digit within one, so blanks may even split a
      // pair. For 0A it becomes 0, then the byte is 0 * 16 + 10 = 10.
      if (high < 0) {
        high = HexValue(c);
      } else {
        value.Bytes += static_cast<char>(high * 16 + HexValue(c));
        high = -1;
      }
    }
    // An odd number of digits leaves half a byte.
    if (high >= 0) Fail("Invalid binary value");
    ++pos_;
  }

  void ParseCollection(TFormValue& value, int depth) {
    ++pos_;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("'>' expected");
      if (Peek() == '>') break;
      if (!PeekKeyword("item")) Fail("'item' expected");
      TFormCollectionItem item;
      item.Comments = TakeComments();
      item.Line = line_;
      pos_ += 4;
      for (;;) {
        SkipBlanks();
        if (AtEnd()) Fail("'end' expected");
        if (PeekKeyword("end")) break;
        item.Properties.push_back(ParseProperty(depth));
      }
      // An item has no place for comments before its "end"; they stay pending and go to the next
      // entry that takes comments.
      pos_ += 3;
      value.CollectionItems.push_back(std::move(item));
    }
    ++pos_;
  }

  const AnsiString& text_;
  const AnsiString& name_;
  size_t pos_ = 0;
  int line_ = 1;
  std::vector<AnsiString> comments_;
};

}  // namespace

TFormObject ParseFormResource(const AnsiString& text, const AnsiString& resourceName, int codePage) {
  // The local copy also keeps the text alive while the parser refers to it.
  AnsiString utf8 = codePage == CP_UTF8 ? text : ConvertCodePage(text, codePage, CP_UTF8);
  // A byte order mark is neither a blank nor a keyword, so the parser would refuse the text at its
  // first byte.
  if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) utf8.erase(0, 3);
  return TParser(utf8, resourceName).ParseRoot();
}
