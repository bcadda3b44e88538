#pragma once
// A read-only XML DOM with XPath 1.0, in the shape the system uses it: a
// document loaded from a file or from text, the parser's error code and
// reason, the document element, node selection by XPath and attributes.
// A document and its nodes are handles on one shared, reference-counted
// tree: a node keeps its document alive, and copying a document shares it.
//
// Text: a file is decoded by its byte-order mark or its declaration's
// encoding (UTF-8 when it names none; GB2312, GBK and GB18030 read as code
// page 936, BIG5 as 950; bytes that do not decode become "?"); text
// handed to LoadXML is already decoded, so its declaration's encoding does
// not count. Names, texts and XPath queries go in and out as narrow text in
// the machine's code page (characters it lacks become "?"), or as wide text.
// A document type declaration is refused, so no DTD is read and no entity is
// defined or fetched from outside; only the five predefined entities and
// character references are expanded.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Strings.h"

// A query that is not valid XPath, or a selection on the null node.
class EXMLError : public EOleError {
  using EOleError::EOleError;
};

// The node types by the numbers the DOM gives them.
enum TXMLNodeType {
  NODE_INVALID = 0,  // the null node
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
};

// Error codes of TXMLParseError; 0 is success.
constexpr int32_t XML_E_FILE_NOT_FOUND = 1;
constexpr int32_t XML_E_IO = 2;
constexpr int32_t XML_E_SYNTAX = 3;          // malformed markup
constexpr int32_t XML_E_NO_ROOT = 4;         // no document element
constexpr int32_t XML_E_DTD_PROHIBITED = 5;  // a document type declaration
constexpr int32_t XML_E_BAD_ENCODING = 6;    // a declared encoding we do not read
constexpr int32_t XML_E_NOT_LOADED = 7;      // nothing was loaded yet

struct TXMLParseError {
  int32_t ErrorCode = XML_E_NOT_LOADED;
  AnsiString Reason = "No document was loaded";
  int32_t Line = 0;     // from 1; 0 when unknown
  int32_t LinePos = 0;  // from 1, in characters of the decoded text
  int64_t FilePos = 0;  // from 0, in bytes of the decoded UTF-8 text
};

class TXMLNodeList;

class TXMLNode {
 public:
  TXMLNode();  // the null node
  ~TXMLNode();
  TXMLNode(const TXMLNode& other);
  TXMLNode& operator=(const TXMLNode& other);

  bool IsNull() const;
  explicit operator bool() const { return !IsNull(); }
  TXMLNodeType NodeType() const;
  // The element's or attribute's name; "#text", "#cdata-section",
  // "#comment", "#document", a processing instruction's target.
  AnsiString NodeName() const;
  // An attribute's value; an element's or document's text: the text of all
  // text and CDATA nodes inside it, in document order; a text node's text.
  AnsiString Text() const;
  WideString WideText() const;

  TXMLNode ParentNode() const;  // an attribute's parent is its element
  TXMLNodeList ChildNodes() const;
  // The attributes of an element, in document order; empty for other nodes.
  TXMLNodeList Attributes() const;
  // The attribute node of that name (case matters, as in XML); null when none.
  TXMLNode GetAttributeNode(const AnsiString& name) const;
  // The attribute's value; empty when there is none.
  AnsiString GetAttribute(const AnsiString& name) const;

  // XPath from this node. A query that does not parse raises EXMLError;
  // a query that finds nothing answers the null node or an empty list.
  TXMLNode SelectSingleNode(const AnsiString& xpath) const;
  TXMLNodeList SelectNodes(const AnsiString& xpath) const;

  bool operator==(const TXMLNode& other) const;

 private:
  friend class TXMLDocument;
  struct Impl;
  explicit TXMLNode(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

class TXMLNodeList {
 public:
  int Length() const { return static_cast<int>(nodes_.size()); }
  // The null node outside 0 .. Length() - 1.
  TXMLNode Item(int index) const;
  auto begin() const { return nodes_.begin(); }
  auto end() const { return nodes_.end(); }

 private:
  friend class TXMLNode;
  std::vector<TXMLNode> nodes_;
};

class TXMLDocument {
 public:
  // A new empty document, with ParseError "not loaded".
  TXMLDocument();
  ~TXMLDocument();
  TXMLDocument(const TXMLDocument& other);
  TXMLDocument& operator=(const TXMLDocument& other);

  // Each load replaces the tree; on failure the document is empty and
  // ParseError says why. True on success.
  bool Load(const AnsiString& fileName);
  bool LoadXML(const WideString& text);
  bool LoadXML(const AnsiString& text);  // in the machine's code page

  const TXMLParseError& ParseError() const;
  // The root element; null when nothing is loaded.
  TXMLNode DocumentElement() const;
  // The document node.
  TXMLNode Node() const;
  TXMLNode SelectSingleNode(const AnsiString& xpath) const { return Node().SelectSingleNode(xpath); }
  TXMLNodeList SelectNodes(const AnsiString& xpath) const { return Node().SelectNodes(xpath); }

 private:
  struct Tree;
  std::shared_ptr<Tree> tree_;
};
