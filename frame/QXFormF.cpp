#include "frame/QXFormF.h"

#include "library/CodeConverter.h"

KR_IMPLEMENT_CLASS(TQXForm)

TQXForm::TQXForm(TComponent* owner) : TForm(owner) {
  QxConverter = New<TCodeConverter>(this);
  QxConverter->SetName("QxConverter");
}

void TQXForm::LoadLanguage(TComponent*, bool) {}

void TQXForm::LoadOwnLanguage(TComponent*, bool) {}

void TQXForm::FormCreate(TObject*) {}

void TQXForm::FormShow(TObject*) {}
