/*
 * Loads an XML language file and writes its texts into the properties of a component tree.
 * TLanguageController opens the file in SetActive and makes a TLangReader for it; LoadComponent
 * there walks a component and what it owns, finds the element for each and has a TComponentRead
 * apply the attributes one at a time. The controller has to be active before GetLangReader gives
 * the reader, and closing frees that reader, so a caller must not keep the pointer. GetMessage and
 * GetMessageFmt need no controller and open the file themselves.
 */
#include "library/LanguageController.h"

#include "library/LangCommon.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"

KR_IMPLEMENT_CLASS(TLangReader)
KR_IMPLEMENT_CLASS(TLanguageController)
KR_IMPLEMENT_CLASS(TQxLangController)

namespace {

// The decimal index after the first "_" of text; -1 when there is none,
// it is not a plain decimal number or it is beyond MaxLanguageIndex.
int IndexAfterUnderscore(const AnsiString& text) {
  size_t underscore = text.find('_');
  if (underscore == AnsiString::npos) return -1;
  AnsiString digits = text.substr(underscore + 1);
  // Five digits at most keep value within 99999, so it cannot overflow before the limit is tested:
  // "Items_00012" gives 12, "Items_10000" gives -1.
  if (digits.empty() || digits.size() > 5) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value <= MaxLanguageIndex ? value : -1;
}

AnsiString BeforeUnderscore(const AnsiString& text) { return text.substr(0, text.find('_')); }

// One step of a property path through a segment "Items_N" or "Columns_N":
// the element it selects, the object itself when the index is out of
// range, null when the walk cannot go on. The toolkit's column and panel
// lists are its collections.
TObject* StepIntoIndexed(TObject* obj, const AnsiString& name, int index) {
  // Only the upper bound is tested here; the caller has already turned away a negative index.
  if (auto* columns = As<TListColumns>(obj)) return index < columns->Count() ? columns->Items(index) : obj;
  if (auto* panels = As<TStatusPanels>(obj)) return index < panels->Count() ? panels->Items(index) : obj;
  if (auto* view = As<TListView>(obj)) {
    if (SameText(name, "Columns")) return index < view->Columns()->Count() ? view->Columns()->Items(index) : obj;
    return index < view->Items()->Count() ? view->Items()->Item(index) : obj;
  }
  if (obj->Is<TListItems>()) return obj;
  return GetObjectPropByName(obj, name);
}

}  // namespace

TComponentRead::TComponentRead(TComponent* component, const TXMLNode& element)
    : component_(component), element_(element) {}

// Works in two stages: the loop follows the segments before the last one, moving obj along, and
// the part below it handles the last name with its own index. "Columns_1.Caption" on a list view
// moves obj to column 1 and leaves prop as "Caption"; "Panels.Items_0.Text" on a status bar goes
// through the panel list to panel 0. "Items_3" has no dot, so the loop is skipped and obj is still
// the component.
void TComponentRead::ApplyAttribute(const TXMLNode& attribute) {
  TObject* obj = component_;
  AnsiString prop = attribute.NodeName();
  const AnsiString value = attribute.Text();
  if (prop.find('.') != AnsiString::npos) {
    AnsiString rest = prop;
    for (;;) {
      size_t dot = rest.find('.');
      AnsiString segment = Trim(rest.substr(0, dot));
      rest = dot == AnsiString::npos ? AnsiString() : rest.substr(dot + 1);
      // This is the last segment, also when only blanks follow a closing dot: "Caption." ends here
      // like "Caption".
      if (Trim(rest).empty()) {
        prop = segment;
        break;
      }
      if (segment.find('_') == AnsiString::npos) {
        obj = GetObjectPropByName(obj, segment);
        if (!obj) return;
        continue;
      }
      int index = IndexAfterUnderscore(segment);
      prop = BeforeUnderscore(segment);
      if (index < 0 || (!SameText(prop, "Items") && !SameText(prop, "Columns"))) break;
      obj = StepIntoIndexed(obj, prop, index);
      if (!obj) return;
    }
  }

  int index = IndexAfterUnderscore(prop);
  prop = BeforeUnderscore(prop);
  // An index on the component itself means a line of one of its list properties, so "Items_3" on a
  // combo box swaps obj for its Items.
  if (obj == component_ && index >= 0) {
    obj = GetObjectPropByName(component_, prop);
    if (!obj) return;
  }

  if (auto* lines = As<TStrings>(obj)) {
    if (index < 0) return;
    while (lines->Count() <= index) lines->Add(AnsiString());
    lines->SetStrings(index, value);
    return;
  }
  auto* item = As<TListItem>(obj);
  if (item && SameText(prop, "Caption")) return item->SetCaption(value);
  SetPropValueIncludeSub(obj, prop, value);
}

void TComponentRead::ReadAttribute(int index) {
  TXMLNode attribute = element_.Attributes().Item(index);
  if (attribute.IsNull()) return;
  try {
    ApplyAttribute(attribute);
  } catch (const std::exception&) {
    // An attribute the component cannot take is passed over.
  }
}

void TComponentRead::ReadAttribute(const AnsiString& name) {
  TXMLNode attribute = element_.GetAttributeNode(name);
  if (attribute.IsNull()) return;
  try {
    ApplyAttribute(attribute);
  } catch (const std::exception&) {
  }
}

void TComponentRead::ReadAllAttributes() {
  int count = element_.Attributes().Length();
  for (int i = 0; i < count; ++i) ReadAttribute(i);
}

void TCustomComboBoxRead::ReadAllAttributes() {
  auto* combo = static_cast<TCustomComboBox*>(Component());
  // Changing the list's lines can lose the selection, so the index is taken before and set again
  // after.
  int itemIndex = combo->ItemIndex();
  TComponentRead::ReadAllAttributes();
  combo->SetItemIndex(itemIndex);
}

std::shared_ptr<TComponentRead> TReaderFactory::CreateReader(TComponent* component, const TXMLNode& element) {
  // This test is what makes the static_cast in TCustomComboBoxRead::ReadAllAttributes valid.
  if (component->Is<TCustomComboBox>()) return std::make_shared<TCustomComboBoxRead>(component, element);
  return std::make_shared<TComponentRead>(component, element);
}

TLangReader::TLangReader(const TXMLDocument& document) : ExcludeControls(New<TStringList>()), document_(document) {}

TLangReader::~TLangReader() { ExcludeControls->Free(); }

bool TLangReader::IsExcluded(const AnsiString& name) const {
  AnsiString trimmed = Trim(name);
  for (int i = 0; i < ExcludeControls->Count(); ++i)
    if (SameText(Trim(ExcludeControls->Strings(i)), trimmed)) return true;
  return false;
}

void TLangReader::Apply(TComponent* component, const TXMLNode& element) {
  // The handlers run around the attributes of one element, so a form that takes both the root and
  // an element of its own name gets the pair twice.
  BeforeLoadComponent(component, element);
  TReaderFactory::CreateReader(component, element)->ReadAllAttributes();
  AfterLoadComponent(component, element);
}

// Visits the component first and then what it owns, depth first. A form takes the root's
// attributes and then those of the element with its name, so the named element wins where both set
// a property. Exclusion skips only the lookup by name: the root still reaches an excluded form,
// and the recursion still goes on below an excluded component.
void TLangReader::LoadComponent(TComponent* component) {
  if (!component) return;
  TXMLNode root = document_.DocumentElement();
  if (component->Is<TForm>() && !root.IsNull()) Apply(component, root);
  if (!component->Name().empty() && !IsExcluded(component->Name())) {
    TXMLNode element;
    try {
      element = document_.SelectSingleNode("//" + component->Name());
    } catch (const EXMLError&) {
      // A name that is no element name has no element.
    }
    if (!element.IsNull()) Apply(component, element);
  }
  for (int i = 0; i < component->ComponentCount(); ++i) LoadComponent(component->Components(i));
}

TLanguageController::TLanguageController(TComponent* owner) : TComponent(owner), excludeControls_(New<TStringList>()) {}

TLanguageController::~TLanguageController() {
  FreeAndNil(reader_);
  excludeControls_->Free();
}

bool TLanguageController::Active() const { return document_ && !document_->DocumentElement().IsNull(); }

void TLanguageController::Close() {
  document_.reset();
  FreeAndNil(reader_);
}

void TLanguageController::SetActive(bool value) {
  // The file name may not have been read yet at this point, so opening waits for Loaded.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) {
    storedActive_ = value;
    return;
  }
  if (value == Active()) return;
  if (!value) {
    DoBeforeClose();
    Close();
    DoAfterClose();
    return;
  }
  DoBeforeOpen();
  // Drops anything left over, so that an exception from here to the takeover of the new document
  // leaves the controller inactive.
  Close();
  if (fileName_.empty()) throw LanguageControllerError(Format("Cannot Find File %s!", {fileName_}));
  auto document = std::make_unique<TXMLDocument>();
  if (!document->Load(fileName_) || document->ParseError().ErrorCode != 0)
    throw LanguageControllerError(document->ParseError().Reason);
  document_ = std::move(document);
  reader_ = New<TLangReader>(*document_);
  reader_->ExcludeControls->Assign(excludeControls_);
  // The handlers are handed over as they are now; one assigned to the controller while the file is
  // open reaches the reader only at the next opening, whereas SetExcludeControls updates an open
  // reader.
  reader_->AfterLoadComponent = AfterLoadComponent;
  reader_->BeforeLoadComponent = BeforeLoadComponent;
  DoAfterOpen();
}

TStrings* TLanguageController::ExcludeControls() const { return excludeControls_; }

void TLanguageController::SetExcludeControls(TStrings* value) {
  if (value)
    excludeControls_->Assign(value);
  else
    excludeControls_->Clear();
  if (reader_) reader_->ExcludeControls->Assign(excludeControls_);
}

TLangReader* TLanguageController::GetLangReader() const {
  if (!Active()) throw LanguageControllerError("No active LanguageController!");
  return reader_;
}

void TLanguageController::Loaded() {
  TComponent::Loaded();
  // The inherited call has to come first: it ends the loading state, in which SetActive would only
  // store the value again.
  if (storedActive_) SetActive(true);
}

void TLanguageController::DoAfterClose() { AfterClose(this); }
void TLanguageController::DoAfterOpen() { AfterOpen(this); }
void TLanguageController::DoBeforeClose() { BeforeClose(this); }
void TLanguageController::DoBeforeOpen() { BeforeOpen(this); }

void TLanguageController::DoAfterLoadComponent(TComponent* component, const TXMLNode& node) {
  AfterLoadComponent(component, node);
}

void TLanguageController::DoBeforeLoadComponent(TComponent* component, const TXMLNode& node) {
  BeforeLoadComponent(component, node);
}

// A new name does not open its file; Active has to be set again for that.
void TLanguageController::SetFileName(const AnsiString& value) {
  if (value == fileName_) return;
  fileName_ = value;
  // Only an open document is closed, so that an Active read from a form
  // resource before the package name still takes effect in Loaded.
  if (Active()) SetActive(false);
}

void TQxLangController::SetLangPackageName(const AnsiString& value) {
  if (value == langPackageName_) return;
  langPackageName_ = value;
  // DesignType is read at this moment, so it has to be set before the package name; a later change
  // of it alone leaves the file name as it is.
  SetFileName(GetLanguageFolder(DesignType) + value + ".Lng");
}

AnsiString GetLanguageFolder(TDesignType designType) {
  AnsiString path, codePage;
  if (designType == dtServer) {
    TDravelloIniS* ini = New<TDravelloIniS>();
    path = ini->ServerPath;
    codePage = ini->UICodePage;
    ini->Free();
  } else {
    TDravelloIniC* ini = New<TDravelloIniC>();
    path = ini->ClientPath;
    codePage = ini->UICodePage;
    ini->Free();
  }
  const char* language = codePage == "936" ? "CHS" : codePage == "950" ? "CHT" : codePage == "437" ? "ENG" : nullptr;
  if (!language) return {};
  // No separator is added after path, so the profile's value must end with one: "C:\App\" and 936
  // give "C:\App\MultiLanguage\CHS\".
  AnsiString folder = path + "MultiLanguage\\" + language + "\\";
  return DirectoryExists(folder) ? folder : AnsiString();
}

AnsiString GetMessage(TDesignType designType, const AnsiString& package, const AnsiString& name,
                      const AnsiString& defaultValue) {
  try {
    AnsiString fileName = GetLanguageFolder(designType) + package + ".Lng";
    if (!FileExists(fileName)) return defaultValue;
    TXMLDocument document;
    if (!document.Load(fileName)) return defaultValue;
    TXMLNode message = document.SelectSingleNode("//" + name).GetAttributeNode("Msg");
    // An empty Msg counts as a text and is returned; a missing one gives the default.
    return message.IsNull() ? defaultValue : message.Text();
  } catch (const std::exception&) {
    return defaultValue;
  }
}

AnsiString GetMessageFmt(TDesignType designType, const AnsiString& package, const AnsiString& name,
                         const AnsiString& defaultValue, const std::vector<FormatArg>& args) {
  AnsiString text = GetMessage(designType, package, name, defaultValue);
  try {
    // A "%d" in the file's text against a string argument raises here, and the default gets its
    // turn below.
    return Format(text, args);
  } catch (const EConvertError&) {
  }
  try {
    return Format(defaultValue, args);
  } catch (const EConvertError&) {
    return defaultValue;
  }
}

AnsiString GetMessageFmt(TDesignType designType, const AnsiString& package, const AnsiString& name,
                         const AnsiString& defaultValue, std::initializer_list<FormatArg> args) {
  // Naming the vector type picks the overload above, so this one does not call itself.
  return GetMessageFmt(designType, package, name, defaultValue, std::vector<FormatArg>(args));
}

void RegisterLanguageControllerClasses() {
  RegisterMethodType<TLoadComponentEvent>("TLoadComponentEvent");
  Publish<TLanguageController>()
      .Property("Active", &TLanguageController::Active, &TLanguageController::SetActive, false)
      .Property("ExcludeControls", &TLanguageController::ExcludeControls, &TLanguageController::SetExcludeControls)
      .Event("AfterClose", &TLanguageController::AfterClose)
      .Event("AfterLoadComponent", &TLanguageController::AfterLoadComponent)
      .Event("AfterOpen", &TLanguageController::AfterOpen)
      .Event("BeforeClose", &TLanguageController::BeforeClose)
      .Event("BeforeLoadComponent", &TLanguageController::BeforeLoadComponent)
      .Event("BeforeOpen", &TLanguageController::BeforeOpen);
  Publish<TQxLangController>()
      .Property("DesignType", &TQxLangController::DesignType, dtClient)
      .Property("LangPackageName", &TQxLangController::LangPackageName, &TQxLangController::SetLangPackageName);
}
