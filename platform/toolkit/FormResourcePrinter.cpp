/*
 * Writes a TFormObject tree as text by walking it depth first and appending to one string.
 * PrintObject handles an entry with its comments, properties and children, and PrintFormValue
 * chooses the form of a value, calling itself for lists and going back through PrintProperties for
 * collections. The indent passed down counts levels, not blanks. Layout choices follow what the
 * parser can read back, above all where strings are cut and how floats are marked.
 */
#include "platform/toolkit/FormResourcePrinter.h"

#include <charconv>
#include <cmath>

#include "platform/runtime/StrUtils.h"

namespace {

// Segments of a string longer than this go on lines of their own.
constexpr size_t LineWidth = 64;
// Two digits a byte make 64 characters a line.
constexpr size_t BytesPerLine = 32;

AnsiString Blanks(int indent) { return AnsiString(static_cast<size_t>(indent) * 2, ' '); }

// UTF-8 trailing bytes have the bit pattern 10xxxxxx; a run must not be cut in front of one.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The string as the segments of its text form: quoted runs and #nn codes for
// control characters, a run cut where it passes the line width.
std::vector<AnsiString> StringSegments(const AnsiString& text) {
  std::vector<AnsiString> segments;
  AnsiString run;
  auto flushRun = [&] {
    if (run.empty()) return;
    segments.push_back("'" + run + "'");
    run.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20) {
      flushRun();
      segments.push_back("#" + IntToStr(c));
      continue;
    }
    // Tested before the character is added, so neither a UTF-8 character nor a doubled quote is
    // split between runs. 100 letters give runs of 64 and 36.
    if (run.size() >= LineWidth && !IsContinuation(text[i])) flushRun();
    run += text[i];
    if (c == '\'') run += '\'';
  }
  flushRun();
  // The empty string still needs a token after the "=".
  if (segments.empty()) segments.emplace_back("''");
  return segments;
}

AnsiString PrintString(const AnsiString& text, int indent) {
  AnsiString result;
  size_t lineLength = 0;
  for (const AnsiString& segment : StringSegments(text)) {
    // A run cut for its length has at least 66 characters with its quotes, so the next segment
    // always goes behind a "+". Two quoted runs that touched would be read as one string with a
    // quote in the middle. The indent and the property name are not counted.
    if (lineLength > 0 && lineLength + segment.size() > LineWidth) {
      result += " +\r\n" + Blanks(indent + 1);
      lineLength = 0;
    }
    result += segment;
    lineLength += segment.size();
  }
  return result;
}

AnsiString PrintFloat(const TFormValue& value) {
  if (!std::isfinite(value.Float)) throw EConvertError("A float that is not finite cannot be written");
  char buffer[64];
  // Without a precision to_chars writes the shortest text that reads back as the same double,
  // which fits the buffer easily. 3 comes out as "3" and gets its ".0" below.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value.Float);
  AnsiString text(buffer, end);
  // The parser tells a float from an integer by its point or exponent.
  if (text.find_first_of(".e") == AnsiString::npos) text += ".0";
  if (value.FloatSuffix) text += value.FloatSuffix;
  return text;
}

AnsiString PrintBinary(const AnsiString& bytes, int indent) {
  static const char digits[] = "0123456789ABCDEF";
  AnsiString result = "{";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % BytesPerLine == 0) result += "\r\n" + Blanks(indent + 1);
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    result += digits[byte >> 4];
    result += digits[byte & 0x0F];
  }
  return result + "}";
}

void PrintComments(AnsiString& out, const std::vector<AnsiString>& comments, int indent) {
  for (const AnsiString& comment : comments) out += Blanks(indent) + "// " + comment + "\r\n";
}

void PrintProperties(AnsiString& out, const std::vector<TFormProperty>& properties, int indent) {
  for (const TFormProperty& property : properties) {
    PrintComments(out, property.Comments, indent);
    out += Blanks(indent) + property.Name + " = " + PrintFormValue(property.Value, indent) + "\r\n";
  }
}

void PrintObject(AnsiString& out, const TFormObject& object, int indent) {
  PrintComments(out, object.Comments, indent);
  const char* keyword = object.Kind == TFormObjectKind::Inherited ? "inherited"
                        : object.Kind == TFormObjectKind::Inline  ? "inline"
                                                                  : "object";
  out += Blanks(indent) + keyword + " ";
  if (!object.Name.empty()) out += object.Name + ": ";
  out += object.ClassName + "\r\n";
  // Properties go before the children because the parser refuses a property after a child.
  PrintProperties(out, object.Properties, indent + 1);
  for (const TFormObject& child : object.Children) PrintObject(out, child, indent + 1);
  PrintComments(out, object.EndComments, indent + 1);
  out += Blanks(indent) + "end\r\n";
}

}  // namespace

AnsiString PrintFormValue(const TFormValue& value, int indent) {
  switch (value.Kind) {
    case TFormValueKind::Integer:
      // Integers come out in decimal, so a value read as $FF is written as 255.
      return IntToStr(value.Integer);
    case TFormValueKind::Float:
      return PrintFloat(value);
    case TFormValueKind::String:
      return PrintString(value.Text, indent);
    case TFormValueKind::Ident:
      return value.Text;
    case TFormValueKind::Set: {
      AnsiString text = "[";
      for (size_t i = 0; i < value.Elements.size(); ++i) text += (i ? ", " : "") + value.Elements[i];
      return text + "]";
    }
    case TFormValueKind::List: {
      AnsiString text = "(";
      // Each item has its own line, which also separates it from the one before; a long string
      // inside continues with "+" and so remains one item.
      for (const TFormValue& item : value.Items) text += "\r\n" + Blanks(indent + 1) + PrintFormValue(item, indent + 1);
      return text + ")";
    }
    case TFormValueKind::Binary:
      return PrintBinary(value.Bytes, indent);
    case TFormValueKind::Collection: {
      AnsiString text = "<";
      for (const TFormCollectionItem& item : value.CollectionItems) {
        text += "\r\n";
        PrintComments(text, item.Comments, indent + 1);
        text += Blanks(indent + 1) + "item\r\n";
        PrintProperties(text, item.Properties, indent + 2);
        // No line break here: the next item brings its own, and after the last one ">" follows
        // directly, as "end>".
        text += Blanks(indent + 1) + "end";
      }
      return text + ">";
    }
  }
  return AnsiString();
}

AnsiString PrintFormResource(const TFormObject& tree, int codePage) {
  AnsiString text;
  PrintObject(text, tree, 0);
  // The tree's texts are UTF-8, so the conversion is left to the very end and covers names and
  // comments too.
  return codePage == CP_UTF8 ? text : ConvertCodePage(text, CP_UTF8, codePage);
}
