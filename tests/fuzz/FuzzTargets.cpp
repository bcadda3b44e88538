/*
 * Feeds arbitrary bytes to the parsers and tells refusals from faults. A parser's own exception is
 * caught within the target, while Check throws a logic_error that the targets let through, so a
 * failed round trip reaches the caller. The ini and registry readers work on files, so their input
 * goes through a temporary file first.
 */
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/data/Wire.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/FormResourceParser.h"
#include "platform/xml/XmlDom.h"

namespace {

AnsiString Bytes(const uint8_t* data, size_t size) { return AnsiString(reinterpret_cast<const char*>(data), size); }

// A file of the process's own that holds the input.
AnsiString InputFile(const char* name, const uint8_t* data, size_t size) {
  AnsiString file = GetTempFolder() + name;
  // A failed write is thrown, so that it cannot pass for a clean run on old contents.
  if (!WriteFileBytes(file, Bytes(data, size))) throw std::runtime_error("cannot write the fuzz input");
  return file;
}

// What was written must read back, whatever the file held before.
void Check(bool condition, const char* what) {
  if (!condition) throw std::logic_error(what);
}

void Walk(const TXMLNode& node, int depth) {
  // The root has depth 0, so 65 levels are visited; the limit keeps deeply nested input from using
  // up the stack.
  if (depth > 64) return;
  node.NodeName();
  node.Text();
  for (const TXMLNode& attribute : node.Attributes()) attribute.Text();
  for (const TXMLNode& child : node.ChildNodes()) Walk(child, depth + 1);
}

}  // namespace

int FuzzWireFrame(const uint8_t* data, size_t size) {
  // A frame's payload after its header; else values from the first byte.
  size_t header = 0;
  // The header is skipped only if it is accepted: a refusal throws before the offset is set, and
  // the input is then read as values from its first byte. The payload length is not used.
  try {
    uint32_t payload = 0;
    if (size >= FrameHeaderSize) ReadFrameHeader(reinterpret_cast<const char*>(data), payload);
    header = size >= FrameHeaderSize ? FrameHeaderSize : 0;
  } catch (const EWireError&) {
  }
  data += header;
  size -= header;
  TWireReader reader(reinterpret_cast<const char*>(data), size);
  // Ties memory to the input left after the header: 100 bytes allow 100 * 32 + 4096 = 7296. A few
  // bytes that announce a huge value are refused instead of allocated.
  reader.LimitMemory(size * 32 + 4096);
  try {
    while (!reader.AtEnd()) {
      Variant value = reader.Value();
      TWireWriter writer;
      writer.Value(value);
      TWireReader again(writer.Data());
      again.Value();
      // Bytes left over would mean that writer and reader disagree on the value's length.
      Check(again.AtEnd(), "a value read back longer than it was written");
    }
  } catch (const EWireError&) {
  }
  return 0;
}

int FuzzFormResource(const uint8_t* data, size_t size) {
  try {
    ParseFormResource(Bytes(data, size), "fuzz.form");
  } catch (const Exception&) {
  }
  return 0;
}

// Has no catch, since any text is to be accepted as an ini file: every exception here counts as a
// fault.
int FuzzIniFile(const uint8_t* data, size_t size) {
  AnsiString file = InputFile("fuzz.ini", data, size);
  TMemIniFile ini(file);
  TStringList sections, values;
  ini.ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i) {
    ini.ReadSectionValues(sections[i], &values);
    ini.ReadString(sections[i], "Key", "");
  }
  ini.WriteString("Fuzz", "Key", "value");
  // The change is only in memory until this call; the second reader opens the file itself.
  ini.UpdateFile();
  TIniFile again(file);
  Check(again.ReadString("Fuzz", "Key", "") == "value", "a written ini key does not read back");
  return 0;
}

int FuzzRegistryFile(const uint8_t* data, size_t size) {
  // The environment variable set next leads the registry to this file, so it comes before the
  // first registry call.
  AnsiString file = InputFile("fuzz.reg", data, size);
  ::setenv("HARNOR_REGISTRY", file.c_str(), 1);
  const char* key = "Software\\QXR\\Dravello";
  ReadRegistryString(HKEY_LOCAL_MACHINE, key, "ClientPath");
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (registry.OpenKeyReadOnly(key)) {
    TStringList names;
    registry.GetValueNames(&names);
    // The try is inside the loop, so a value that cannot be read as a string does not keep the
    // others from being read.
    for (int i = 0; i < names.Count(); ++i) try {
        registry.ReadString(names[i]);
      } catch (const ERegistryException&) {
      }
    registry.CloseKey();
  }
  if (registry.OpenKey(key, true)) {
    // The line break checks that text which does not fit on one line of the file is still read
    // back whole.
    registry.WriteString("Fuzz", "line\r\nbreak");
    TRegistry again;
    again.SetRootKey(HKEY_LOCAL_MACHINE);
    Check(again.OpenKeyReadOnly(key) && again.ReadString("Fuzz") == "line\r\nbreak",
          "a written registry value does not read back");
  }
  return 0;
}

// As the language readers use a file: the document, a node by name and its "Msg".
int FuzzLanguageXml(const uint8_t* data, size_t size) {
  TXMLDocument document;
  if (!document.LoadXML(Bytes(data, size))) return 0;
  TXMLNode root = document.DocumentElement();
  Walk(root, 0);
  try {
    // The name comes from the document, so the search has at least the root to find. A refusal is
    // allowed, as the node or its attribute may not be obtainable.
    document.SelectSingleNode("//" + root.NodeName()).GetAttributeNode("Msg");
  } catch (const EXMLError&) {
  }
  return 0;
}
