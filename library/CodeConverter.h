#pragma once
// The code-page converter that every form owns: it reads the client
// profile's code pages once, when it is created, and converts texts and
// Variants between GB and BIG5 as the interface and the database need, sets
// the fonts that suit a change type, shows message dialogs that follow the
// interface code page and converts a whole form's texts (DoTranslate).
#include "library/DravelloINI.h"
#include "platform/toolkit/Component.h"
#include "platform/toolkit/UIDriver.h"

class TFont;
class TForm;
class TListView;
class TStrings;
class TTranslator;

// Which profile a converter, a language controller or a language-file
// lookup follows.
enum TDesignType { dtClient, dtServer };

class TCodeConverter : public TComponent {
  KR_CLASS(TCodeConverter, TComponent)

 public:
  // Reads the client profile. Raises the translator's exception when a
  // translator is needed and the conversion library cannot be loaded.
  explicit TCodeConverter(TComponent* owner);
  ~TCodeConverter() override;

  // A copy of V converted for the change type: 1 BIG5 to GB, 2 GB to BIG5,
  // texts and arrays of texts at any depth (a number becomes its converted
  // text); Empty, Null, type 0 and a converter without translator give the
  // copy. Raises what the library raises.
  Variant StrTransCode(TCodePageChangeType type, const Variant& v) const;
  Variant ConvertUIString(const Variant& v) const;    // stored text to screen text
  Variant ConvertDataString(const Variant& v) const;  // database text to screen text
  // Screen text back: the opposite direction of the change type, a copy for
  // types without one (4) and whenever the conversion fails.
  Variant RecoverUIString(const Variant& v) const;
  Variant RecoverDataString(const Variant& v) const;
  // S unchanged without translator.
  AnsiString Big5ToGB(const AnsiString& s) const;
  AnsiString GBToBig5(const AnsiString& s) const;
  // Types 0, 1 and 4: SimSun with GB2312_CHARSET; 2 and 3: SimSun with
  // CHINESEBIG5_CHARSET; other values leave the font as it is.
  void SetUIFont(TCodePageChangeType type, TFont* font) const;
  // Asks the UI driver, with the owner form's caption; answers the modal
  // result, 0 for an empty Msg.
  int QxCodeMessageDlg(const AnsiString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons) const;
  // Converts the form's texts, fonts and owner-drawn styles once for the
  // interface change type; nothing happens without translator. WithGrids
  // adds tree views and string grids.
  void DoTranslate(TForm* form, bool withGrids) const;

  // Owned; present when the interface or the data change type needs it.
  TTranslator* Translator = nullptr;
  AnsiString SysCodePage = "936";
  AnsiString UICodePage = "936";
  AnsiString DBCodePage = "936";
  TCodePageChangeType UIChangeType = 0;
  TCodePageChangeType DataChangeType = 0;
  // Published and stored with the form; setting it reads no profile again.
  TDesignType DesignType = dtClient;

 private:
  Variant ArrayTransCode(TCodePageChangeType type, const Variant& a) const;
  AnsiString TextTransCode(TCodePageChangeType type, const AnsiString& s) const;
  void ConvertStringProperty(TObject* component, const char* name) const;
  void ConvertLines(TStrings* lines) const;
  void TranslateProperties(TComponent* component) const;
  void TranslateByClass(TComponent* component, bool withGrids) const;
  void TranslateListView(TListView* view) const;
};

// Registers TDesignType and publishes TCodeConverter.
void RegisterCodeConverterClasses();
