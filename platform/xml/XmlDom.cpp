/*
 * Reads XML into a pugixml tree and hands out small node handles for walking and querying it.
 * Loading brings the input to an encoding the parser takes, parses it, refuses document type
 * declarations, and records the outcome as an error record beside the tree. Handles share
 * ownership of the tree, which holds UTF-8; names, values and queries are converted as they pass
 * in or out. Load failures are returned as false with the details in ParseError, while a bad query
 * or a query on the null node raises EXMLError.
 */
#include "platform/xml/XmlDom.h"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"

namespace {

std::string ToUtf8(const AnsiString& text) { return ConvertCodePage(text, CP_ACP, CP_UTF8); }
AnsiString FromUtf8(const std::string& text) { return ConvertCodePage(text, CP_UTF8, CP_ACP); }

AnsiString Lower(AnsiString text) {
  // The parameter is unsigned because tolower is undefined for negative values, which bytes above
  // 0x7F would be as a signed char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The encoding that the declaration at the start of bytes names; empty when
// there is no declaration or it names none. The declaration itself is ASCII
// in every encoding read here.
AnsiString DeclaredEncoding(const std::string& bytes) {
  size_t start = bytes.find_first_not_of(" \t\r\n");
  if (start == std::string::npos || bytes.compare(start, 5, "<?xml") != 0) return {};
  size_t end = bytes.find("?>", start);
  // Without a closing "?>" the rest of the text is searched.
  std::string declaration = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
  size_t name = declaration.find("encoding");
  if (name == std::string::npos) return {};
  // The search starts at the word "encoding", so the quotes around the version are passed over.
  // The closing quote must be of the same kind as the opening one: encoding="GB2312" gives
  // "gb2312".
  size_t quote = declaration.find_first_of("\"'", name);
  if (quote == std::string::npos) return {};
  size_t close = declaration.find(declaration[quote], quote + 1);
  if (close == std::string::npos) return {};
  return Lower(declaration.substr(quote + 1, close - quote - 1));
}

// The code page of a declared encoding: 0 for the ones pugixml reads itself,
// -1 for one we do not read.
int CodePageOfEncoding(const AnsiString& encoding) {
  // The names are compared in lower case, as DeclaredEncoding returns them. The result 0 covers
  // both UTF-8 and Latin-1, so Load looks at the name again to tell them apart.
  if (encoding.empty() || encoding == "utf-8" || encoding == "utf8") return 0;
  if (encoding == "gb2312" || encoding == "gbk" || encoding == "gb18030" || encoding == "cp936" ||
      encoding == "x-gbk" || encoding == "windows-936")
    return 936;
  if (encoding == "big5" || encoding == "big-5" || encoding == "cp950" || encoding == "x-x-big5" ||
      encoding == "big5-hkscs")
    return 950;
  if (encoding == "us-ascii" || encoding == "iso-8859-1" || encoding == "latin1") return 0;
  return -1;
}

int32_t CodeOfStatus(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_ok:
      return 0;
    case pugi::status_file_not_found:
      return XML_E_FILE_NOT_FOUND;
    case pugi::status_io_error:
    case pugi::status_out_of_memory:
      return XML_E_IO;
    case pugi::status_no_document_element:
      return XML_E_NO_ROOT;
    default:
      return XML_E_SYNTAX;
  }
}

// Line and LinePos count from 1, FilePos from 0 in bytes. An offset past the end is cut to the
// length of the text, so the loop stays inside it.
TXMLParseError ErrorAt(int32_t code, const AnsiString& reason, const std::string& text, size_t offset) {
  TXMLParseError error;
  error.ErrorCode = code;
  error.Reason = reason;
  offset = std::min(offset, text.size());
  error.FilePos = static_cast<int64_t>(offset);
  error.Line = 1;
  error.LinePos = 1;
  for (size_t i = 0; i < offset; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++error.Line;
      error.LinePos = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++error.LinePos;
    }
  }
  return error;
}

// For failures found before parsing, where there is no position to report.
TXMLParseError Failure(int32_t code, const AnsiString& reason) {
  TXMLParseError error;
  error.ErrorCode = code;
  error.Reason = reason;
  return error;
}

// Gives an empty node when there is none. It depends on parse_doctype in Parse, without which
// pugixml drops the declaration and nothing would be found.
pugi::xml_node FindDoctype(const pugi::xml_document& document) {
  return document.find_node([](pugi::xml_node node) { return node.type() == pugi::node_doctype; });
}

}  // namespace

// The parsed tree. Nodes hold it, so that a node outlives both its
// document handle and a later load into that document.
struct TXMLContent {
  pugi::xml_document Document;
};

// The state that copies of a document share. Content is null until a load succeeds and after one
// fails; Error belongs to the latest load.
struct TXMLDocument::Tree {
  std::shared_ptr<TXMLContent> Content;
  TXMLParseError Error;

  bool Parse(const std::string& bytes, pugi::xml_encoding encoding) {
    auto content = std::make_shared<TXMLContent>();
    // Dropped before parsing, so a failed load leaves the document empty rather than with its
    // former tree. Nodes handed out earlier keep that tree alive themselves.
    Content.reset();
    // pugixml copies the buffer, so bytes may go away afterwards. Its default options leave out
    // comments, processing instructions, the XML declaration and text of white space alone, so
    // these do not appear as nodes.
    pugi::xml_parse_result result =
        content->Document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_doctype, encoding);
    if (!result) {
      Error = ErrorAt(CodeOfStatus(result.status), result.description(), bytes, static_cast<size_t>(result.offset));
      return false;
    }
    // Looked for after a full parse, so a syntax error anywhere in the text is reported in
    // preference to the DTD. The new tree is discarded on return.
    if (pugi::xml_node doctype = FindDoctype(content->Document)) {
      Error = ErrorAt(XML_E_DTD_PROHIBITED, "A document type declaration (DTD) is not allowed", bytes,
                      static_cast<size_t>(doctype.offset_debug()));
      return false;
    }
    Error = TXMLParseError{0, "", 0, 0, 0};
    Content = std::move(content);
    return true;
  }
};

// An attribute handle keeps its element as well, because a pugixml attribute has no way back to
// its owner. Code that uses Node must therefore test Attr first.
struct TXMLNode::Impl {
  std::shared_ptr<TXMLContent> Content;
  pugi::xml_node Node;       // the node, or the element of the attribute
  pugi::xml_attribute Attr;  // set for an attribute node

  static TXMLNode Make(const std::shared_ptr<TXMLContent>& content, pugi::xml_node node,
                       pugi::xml_attribute attr = {}) {
    // Handles are made through here, so a node with an impl_ refers to a real node or attribute
    // and a null impl_ is the one form of "nothing".
    if (!content || (!node && !attr)) return TXMLNode();
    return TXMLNode(std::make_unique<Impl>(Impl{content, node, attr}));
  }
  pugi::xpath_node XPathNode() const { return Attr ? pugi::xpath_node(Attr, Node) : pugi::xpath_node(Node); }
};

TXMLNode::TXMLNode() = default;
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
TXMLNode::~TXMLNode() = default;
TXMLNode::TXMLNode(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Copies the handle, not the tree: both nodes refer to the same content.
TXMLNode::TXMLNode(const TXMLNode& other) : impl_(other.impl_ ? std::make_unique<Impl>(*other.impl_) : nullptr) {}

TXMLNode& TXMLNode::operator=(const TXMLNode& other) {
  if (this != &other) impl_ = other.impl_ ? std::make_unique<Impl>(*other.impl_) : nullptr;
  return *this;
}

bool TXMLNode::IsNull() const { return !impl_; }

TXMLNodeType TXMLNode::NodeType() const {
  if (!impl_) return NODE_INVALID;
  // Must come before the switch, since Node is the owning element of an attribute and would answer
  // NODE_ELEMENT.
  if (impl_->Attr) return NODE_ATTRIBUTE;
  switch (impl_->Node.type()) {
    case pugi::node_document:
      return NODE_DOCUMENT;
    case pugi::node_element:
      return NODE_ELEMENT;
    case pugi::node_pcdata:
      return NODE_TEXT;
    case pugi::node_cdata:
      return NODE_CDATA_SECTION;
    case pugi::node_comment:
      return NODE_COMMENT;
    case pugi::node_pi:
    case pugi::node_declaration:
      return NODE_PROCESSING_INSTRUCTION;
    default:
      return NODE_INVALID;
  }
}

AnsiString TXMLNode::NodeName() const {
  switch (NodeType()) {
    case NODE_ELEMENT:
    case NODE_PROCESSING_INSTRUCTION:
      return FromUtf8(impl_->Node.name());
    case NODE_ATTRIBUTE:
      return FromUtf8(impl_->Attr.name());
    case NODE_TEXT:
      return "#text";
    case NODE_CDATA_SECTION:
      return "#cdata-section";
    case NODE_COMMENT:
      return "#comment";
    case NODE_DOCUMENT:
      return "#document";
    default:
      return {};
  }
}

// For an element or the document, joins all text and CDATA below it in document order:
// <a>x<b>y</b><![CDATA[z]]></a> gives "xyz". The walk uses parent and sibling links instead of
// recursion, so deep nesting costs no stack.
WideString TXMLNode::WideText() const {
  if (!impl_) return {};
  if (impl_->Attr) return Utf8ToWide(impl_->Attr.value());
  pugi::xml_node node = impl_->Node;
  if (node.type() != pugi::node_element && node.type() != pugi::node_document) return Utf8ToWide(node.value());
  std::string text;
  for (pugi::xml_node inner = node.first_child(); inner;) {
    if (inner.type() == pugi::node_pcdata || inner.type() == pugi::node_cdata) text += inner.value();
    if (inner.first_child()) {
      inner = inner.first_child();
      continue;
    }
    while (inner != node && !inner.next_sibling()) inner = inner.parent();
    // The climb has come back to the starting node, so its whole subtree is done. Going on to its
    // sibling would collect text from outside it.
    if (inner == node) break;
    inner = inner.next_sibling();
  }
  return Utf8ToWide(text);
}

AnsiString TXMLNode::Text() const { return WideToAnsi(WideText()); }

TXMLNode TXMLNode::ParentNode() const {
  if (!impl_) return {};
  // The parent of an attribute is its element. The document node has no parent, so Make answers
  // the null node.
  return Impl::Make(impl_->Content, impl_->Attr ? impl_->Node : impl_->Node.parent());
}

TXMLNodeList TXMLNode::ChildNodes() const {
  TXMLNodeList list;
  // An attribute has no children here; without the test, those of its element would be listed.
  if (impl_ && !impl_->Attr)
    for (pugi::xml_node child : impl_->Node.children()) list.nodes_.push_back(Impl::Make(impl_->Content, child));
  return list;
}

TXMLNodeList TXMLNode::Attributes() const {
  TXMLNodeList list;
  if (NodeType() == NODE_ELEMENT)
    for (pugi::xml_attribute attr : impl_->Node.attributes())
      list.nodes_.push_back(Impl::Make(impl_->Content, impl_->Node, attr));
  return list;
}

TXMLNode TXMLNode::GetAttributeNode(const AnsiString& name) const {
  if (NodeType() != NODE_ELEMENT) return {};
  pugi::xml_attribute attr = impl_->Node.attribute(ToUtf8(name).c_str());
  return attr ? Impl::Make(impl_->Content, impl_->Node, attr) : TXMLNode();
}

// A missing attribute gives the null node, whose text is empty, so the result is the same as for
// an attribute with an empty value. GetAttributeNode tells the two apart.
AnsiString TXMLNode::GetAttribute(const AnsiString& name) const { return GetAttributeNode(name).Text(); }

namespace {

// Raises EXMLError both for a query that does not compile and for one whose result is not a node
// set, such as "count(item)". Relative paths start at context.
pugi::xpath_node_set Evaluate(const pugi::xpath_node& context, const AnsiString& xpath) {
  try {
    pugi::xpath_query query(ToUtf8(xpath).c_str());
    return query.evaluate_node_set(context);
  } catch (const pugi::xpath_exception& error) {
    throw EXMLError("Invalid XPath query '" + xpath + "': " + error.what());
  }
}

}  // namespace

TXMLNode TXMLNode::SelectSingleNode(const AnsiString& xpath) const {
  if (!impl_) throw EXMLError("A query on the null node");
  // The first match in document order, whatever order the evaluation found them in. Without a
  // match Make answers the null node.
  pugi::xpath_node found = Evaluate(impl_->XPathNode(), xpath).first();
  return Impl::Make(impl_->Content, found.attribute() ? found.parent() : found.node(), found.attribute());
}

TXMLNodeList TXMLNode::SelectNodes(const AnsiString& xpath) const {
  if (!impl_) throw EXMLError("A query on the null node");
  pugi::xpath_node_set found = Evaluate(impl_->XPathNode(), xpath);
  // pugixml does not promise an order for the evaluated set, so it is sorted into document order.
  found.sort();
  TXMLNodeList list;
  for (const pugi::xpath_node& node : found)
    list.nodes_.push_back(Impl::Make(impl_->Content, node.attribute() ? node.parent() : node.node(), node.attribute()));
  return list;
}

// Compares identity, not content: the same file loaded twice gives nodes that are not equal. Two
// null nodes are equal.
bool TXMLNode::operator==(const TXMLNode& other) const {
  if (!impl_ || !other.impl_) return !impl_ && !other.impl_;
  return impl_->Content == other.impl_->Content && impl_->Node == other.impl_->Node && impl_->Attr == other.impl_->Attr;
}

TXMLNode TXMLNodeList::Item(int index) const {
  return index >= 0 && index < Length() ? nodes_[static_cast<size_t>(index)] : TXMLNode();
}

TXMLDocument::TXMLDocument() : tree_(std::make_shared<Tree>()) {}
TXMLDocument::~TXMLDocument() = default;
// Copies share one Tree, so a load through one document changes what the others see.
TXMLDocument::TXMLDocument(const TXMLDocument& other) = default;
TXMLDocument& TXMLDocument::operator=(const TXMLDocument& other) = default;

bool TXMLDocument::Load(const AnsiString& fileName) {
  AnsiString bytes;
  if (!FileExists(fileName)) {
    tree_->Content.reset();
    tree_->Error = Failure(XML_E_FILE_NOT_FOUND, "The file " + fileName + " was not found");
    return false;
  }
  if (!ReadFileBytes(fileName, bytes)) {
    tree_->Content.reset();
    tree_->Error = Failure(XML_E_IO, "The file " + fileName + " cannot be read");
    return false;
  }
  // A byte-order mark of UTF-16 or UTF-32 is left to the parser.
  bool wideMark = bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0;
  if (wideMark) return tree_->Parse(bytes, pugi::encoding_auto);
  // The mark outranks a declared encoding, which is not looked at in this case.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return tree_->Parse(bytes.substr(3), pugi::encoding_utf8);
  AnsiString encoding = DeclaredEncoding(bytes);
  int codePage = CodePageOfEncoding(encoding);
  if (codePage < 0) {
    tree_->Content.reset();
    tree_->Error = Failure(XML_E_BAD_ENCODING, "The encoding " + encoding + " is not supported");
    return false;
  }
  // No declared encoding counts as UTF-8. Of the names that give 0, those without the "utf" prefix
  // are read as Latin-1, which includes ASCII.
  if (codePage == 0)
    return tree_->Parse(bytes,
                        encoding.empty() || encoding.find("utf") == 0 ? pugi::encoding_utf8 : pugi::encoding_latin1);
  // The declaration in the converted text still names the old encoding, so UTF-8 is stated
  // explicitly to override it.
  return tree_->Parse(ConvertCodePage(bytes, codePage, CP_UTF8), pugi::encoding_utf8);
}

// The text is Unicode already, so an encoding named in its declaration has no effect. A leading
// byte-order mark is dropped before the conversion.
bool TXMLDocument::LoadXML(const WideString& text) {
  WideString body = !text.empty() && text[0] == u'\xFEFF' ? text.substr(1) : text;
  return tree_->Parse(WideToUtf8(body), pugi::encoding_utf8);
}

bool TXMLDocument::LoadXML(const AnsiString& text) { return LoadXML(AnsiToWide(text)); }

// The reference points into the shared Tree, so a later load changes the record it refers to.
const TXMLParseError& TXMLDocument::ParseError() const { return tree_->Error; }

TXMLNode TXMLDocument::DocumentElement() const {
  if (!tree_->Content) return {};
  return TXMLNode::Impl::Make(tree_->Content, tree_->Content->Document.document_element());
}

// Passing Document as a node copies only the handle, not the tree. Queries from this node start
// above the root element, so a relative path has to name the root first.
TXMLNode TXMLDocument::Node() const {
  if (!tree_->Content) return {};
  return TXMLNode::Impl::Make(tree_->Content, tree_->Content->Document);
}
