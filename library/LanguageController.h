#pragma once
// Language files: texts that differ by language, kept in XML files outside
// the program, one per class or message group, in a folder per interface
// language ("<client path>MultiLanguage\CHS\TfrmBaseGene.Lng"). The root
// element carries the form's own properties, an element named after a
// component carries that component's (attribute name: a property path such
// as Caption, Font.Name, Items_3 or Columns_1.Caption; attribute value: the
// text), and an element named after a message key carries its text in Msg.
//
// A language controller loads one file and applies it through a reader to a
// form and everything the form owns; GetMessage looks up one message text.
// Texts arrive in the machine's code page (XmlDom.h decodes the files).
#include <initializer_list>
#include <memory>
#include <vector>

#include "library/CodeConverter.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Format.h"
#include "platform/toolkit/Component.h"
#include "platform/xml/XmlDom.h"

class TStrings;
class TStringList;

class LanguageControllerError : public Exception {
  using Exception::Exception;
};

// The component and the element that is applied to it.
using TLoadComponentEvent = TEvent<void(TComponent* Component, const TXMLNode& Node)>;

// Indices in property paths (Items_N, Lines_N) above this are passed over,
// so that a file cannot make a list grow without end.
constexpr int MaxLanguageIndex = 9999;

// Applies one element's attributes to one component. Readers are made by
// TReaderFactory and shared while they are in use.
class TComponentRead {
 public:
  TComponentRead(TComponent* component, const TXMLNode& element);
  virtual ~TComponentRead() = default;

  // Applies one attribute; one that does not fit the component is passed over.
  virtual void ApplyAttribute(const TXMLNode& attribute);
  // The attribute with that index, or of that name, when there is one.
  void ReadAttribute(int index);
  void ReadAttribute(const AnsiString& name);
  virtual void ReadAllAttributes();

 protected:
  TComponent* Component() const { return component_; }

 private:
  TComponent* component_;
  TXMLNode element_;
};

// A combo box keeps its chosen item while its list is replaced.
class TCustomComboBoxRead : public TComponentRead {
 public:
  using TComponentRead::TComponentRead;
  void ReadAllAttributes() override;
};

class TReaderFactory {
 public:
  static std::shared_ptr<TComponentRead> CreateReader(TComponent* component, const TXMLNode& element);
};

class TLangReader : public TObject {
  KR_CLASS(TLangReader, TObject)

 public:
  explicit TLangReader(const TXMLDocument& document);
  ~TLangReader() override;
  TLangReader(const TLangReader&) = delete;
  TLangReader& operator=(const TLangReader&) = delete;

  // Applies the document to Component and, recursively, all it owns.
  virtual void LoadComponent(TComponent* component);

  // Names of components whose own element is not applied (the components
  // they own still are); compared trimmed and without regard to case.
  TStringList* ExcludeControls;
  TLoadComponentEvent AfterLoadComponent;
  TLoadComponentEvent BeforeLoadComponent;

 private:
  bool IsExcluded(const AnsiString& name) const;
  void Apply(TComponent* component, const TXMLNode& element);

  TXMLDocument document_;
};

class TLanguageController : public TComponent {
  KR_CLASS(TLanguageController, TComponent)

 public:
  explicit TLanguageController(TComponent* owner);
  ~TLanguageController() override;

  const AnsiString& FileName() const { return fileName_; }
  // A document is loaded and has a root element.
  bool Active() const;
  // True loads the file: raises LanguageControllerError "Cannot Find File
  // %s!" without a file name and the parser's reason for a missing or
  // malformed file, leaving the controller inactive. While the component is
  // read from a form resource the value is only kept for Loaded.
  void SetActive(bool value);
  TStrings* ExcludeControls() const;
  // Copies the list (none: clears it); an active reader follows at once.
  void SetExcludeControls(TStrings* value);
  // Raises LanguageControllerError "No active LanguageController!" when inactive.
  TLangReader* GetLangReader() const;
  void Loaded() override;

  TLoadComponentEvent BeforeLoadComponent;
  TLoadComponentEvent AfterLoadComponent;
  TNotifyEvent BeforeClose;
  TNotifyEvent BeforeOpen;
  TNotifyEvent AfterOpen;
  TNotifyEvent AfterClose;

 protected:
  virtual void DoAfterClose();
  virtual void DoAfterOpen();
  virtual void DoBeforeClose();
  virtual void DoBeforeOpen();
  virtual void DoAfterLoadComponent(TComponent* component, const TXMLNode& node);
  virtual void DoBeforeLoadComponent(TComponent* component, const TXMLNode& node);
  // Stores a new file name; a different one deactivates the controller.
  void SetFileName(const AnsiString& value);

 private:
  void Close();

  AnsiString fileName_;
  std::unique_ptr<TXMLDocument> document_;
  TStringList* excludeControls_;
  TLangReader* reader_ = nullptr;
  bool storedActive_ = false;
};

// The controller of the base form: the file follows a package name (a class
// name) in the language folder of DesignType's profile.
class TQxLangController : public TLanguageController {
  KR_CLASS(TQxLangController, TLanguageController)

 public:
  using TLanguageController::TLanguageController;

  TDesignType DesignType = dtClient;
  const AnsiString& LangPackageName() const { return langPackageName_; }
  void SetLangPackageName(const AnsiString& value);

 private:
  AnsiString langPackageName_;
};

// "<path>MultiLanguage\<CHS|CHT|ENG>\" of the client (dtClient) or server
// profile, by its interface code page 936, 950 or 437; empty for another
// code page or when the folder does not exist.
AnsiString GetLanguageFolder(TDesignType designType);
// The attribute Msg of the first element Name in the language folder's
// Package + ".Lng", read anew on every call; Default when there is no
// folder, file or element, or the file does not parse. Never raises.
AnsiString GetMessage(TDesignType designType, const AnsiString& package, const AnsiString& name,
                      const AnsiString& defaultValue);
// GetMessage formatted with args. A text from a file whose format does not
// fit args gives Default formatted instead, and Default itself when even
// that does not fit.
AnsiString GetMessageFmt(TDesignType designType, const AnsiString& package, const AnsiString& name,
                         const AnsiString& defaultValue, const std::vector<FormatArg>& args);
AnsiString GetMessageFmt(TDesignType designType, const AnsiString& package, const AnsiString& name,
                         const AnsiString& defaultValue, std::initializer_list<FormatArg> args);

// Publishes the controllers and registers TLoadComponentEvent.
void RegisterLanguageControllerClasses();
