/*
 * Turns a form into layout text and back, by way of a local file. Saving takes the form's
 * differences from its class, strips the root in GetMyNeedProp and swaps the text in through a
 * temporary file; loading hands the bytes to ReadStoredLayout, which filters them before the form
 * changes. Both directions use UTF-8, so neither may change its code page alone.
 */
#include "reportframework/LayoutPackage.h"

#include <cstdio>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/FormResourceParser.h"
#include "platform/toolkit/FormResourcePrinter.h"
#include "platform/toolkit/FormResourceWriter.h"

namespace {
AnsiString FolderOf(const AnsiString& fileName) {
  const size_t slash = fileName.find_last_of("\\/");
  return slash == AnsiString::npos ? AnsiString() : fileName.substr(0, slash + 1);
}
}  // namespace

AnsiString GetMyNeedProp(const AnsiString& text, int codePage) {
  TFormObject tree = ParseFormResource(text, "layout", codePage);
  // Only the root loses its properties; the child entries keep theirs.
  tree.Properties.clear();
  return PrintFormResource(tree, codePage);
}

void SaveMyFormToFile(TComponent& form, const AnsiString& fileName) {
  const AnsiString text = GetMyNeedProp(WriteComponentDifferences(form, CP_UTF8), CP_UTF8);
  const AnsiString folder = FolderOf(fileName);
  if (!DirectoryExists(folder.empty() ? AnsiString(".") : folder))
    throw Exception("The folder of " + fileName + " does not exist");
  const AnsiString temporary = fileName + ".tmp";
  if (!WriteFileBytes(temporary, text)) throw Exception("Cannot write " + temporary);
  // A rename within one folder replaces the old file in one step, so a reader meets either the old
  // layout or the new one.
  if (std::rename(MapPath(temporary).c_str(), MapPath(fileName).c_str()) != 0) {
    DeleteFile(temporary);
    throw Exception("Cannot replace " + fileName);
  }
}

void LoadMyFormFromFile(TComponent& form, const AnsiString& fileName, const TRefusedItem& refused) {
  AnsiString text;
  if (!ReadFileBytes(fileName, text)) throw Exception("Cannot read " + fileName);
  ReadStoredLayout(form, text, CP_UTF8, refused);
}
