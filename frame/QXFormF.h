#pragma once
// The base of every form of the system but the e-mail subject dialog.
#include "platform/toolkit/Forms.h"

class TCodeConverter;

class TQXForm : public TForm {
  KR_CLASS(TQXForm, TForm)

 public:
  explicit TQXForm(TComponent* owner);

  virtual void LoadLanguage(TComponent* component, bool withAncestors);
  virtual void LoadOwnLanguage(TComponent* component, bool withAncestors);

  void FormCreate(TObject* sender);
  void FormShow(TObject* sender);

  // Follows the client profile's code pages.
  TCodeConverter* QxConverter = nullptr;
};
