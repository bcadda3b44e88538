#include "frame/QXFormF.h"

KR_IMPLEMENT_CLASS(TQXForm)

TQXForm::TQXForm(TComponent* owner) : TForm(owner) {}

void TQXForm::LoadLanguage(TComponent*, bool) {}

void TQXForm::LoadOwnLanguage(TComponent*, bool) {}

void TQXForm::FormCreate(TObject*) {}

void TQXForm::FormShow(TObject*) {}
