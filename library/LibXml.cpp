/*
 * Both routines overwrite the caller's document, so nothing it held before survives a call.
 */
#include "library/LibXml.h"

#include "platform/xml/XmlDom.h"

void CreateXMLDocument(TXMLDocument& document) { document = TXMLDocument(); }

void LoadXMLDocument(const AnsiString& text, TXMLDocument& document) {
  CreateXMLDocument(document);
  document.LoadXML(text);
}
