#pragma once
// The base of every form of the system but the e-mail subject dialog. Each
// form gets a code-page converter and a language controller; when it is
// created its controls are prepared for the interface language and its
// one-image buttons get a generated disabled image; whenever it is shown the
// language files of its class chain are applied, the most basic class first.
#include "frame/Edition.h"
#include "library/DravelloINI.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/UIDriver.h"

class TBitmap;
class TCodeConverter;
class TQxLangController;
class TTranslator;

class TQXForm : public TForm {
  KR_CLASS(TQXForm, TForm)

 public:
  // The form resource (QXFormF.form) holds the converter and the language
  // controller and binds OnCreate and OnShow to FormCreate and FormShow.
  explicit TQXForm(TComponent* owner);

  // Applies <language folder><class name>.Lng to component for every class
  // from the oldest below TForm up to component's own (only its own without
  // withAncestors); a later file overrides an earlier one, a missing one is
  // skipped.
  virtual void LoadLanguage(TComponent* component, bool withAncestors);
  // As LoadLanguage, with only the classes derived from TQXForm.
  virtual void LoadOwnLanguage(TComponent* component, bool withAncestors);

  // Descendants that bind handlers of their own call these first.
  void FormCreate(TObject* sender);
  void FormShow(TObject* sender);

  // Converts the form's texts for the interface once; later calls do nothing.
  void TranslateForm();
  int CodeMessageDlg(const AnsiString& text, TMsgDlgType dlgType, TMsgDlgButtons buttons);
  void GetSysCodePage(AnsiString& text) const;
  void GetUICodePage(AnsiString& text) const;
  TCodePageChangeType GetDataChangeType() const;
  TCodePageChangeType GetUIChangeType() const;
  // Null when no text needs converting.
  TTranslator* GetTranslator() const;
  // The entry name of the language file section, defaultValue when there is
  // none; with convertDefault the default is first converted for the screen.
  void GetLangMessage(const AnsiString& section, const AnsiString& name, AnsiString& text, bool convertDefault,
                      const AnsiString& defaultValue);

#if KROP_EDITION != 7
  // Makes a one-image glyph a strip [normal, disabled], twice as wide.
  // Nothing for no glyph or an empty one. The glyph ends up 24 bits deep.
  static void AddDisabledGlyph(TBitmap* glyph);
  // An embossed grey image of source's size, for the caller to free. Dark
  // pixels and light ones beside the transparent colour are drawn in the
  // button highlight, one pixel down and right, and in the button shadow
  // over it, on the button face. Source is converted to 24 bits.
  static TBitmap* GetDisabledGlyph(TBitmap* source);
#endif

  // Follows the client profile's code pages.
  TCodeConverter* QxConverter = nullptr;
  TQxLangController* LangController = nullptr;
  // The form's texts were converted once; data texts are then converted
  // for the screen as well.
  bool Translated = false;
  // Language files are applied whenever the form is shown.
  bool LoadLanguageOnShow = true;

 private:
  void ApplyLanguageFiles(TComponent* component, bool withAncestors, TClass stop);
  void PrepareComponent(TComponent* component);
};

// Publishes TQXForm's components and handlers.
void RegisterQXFormFClasses();
