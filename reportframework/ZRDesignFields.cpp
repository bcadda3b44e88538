#include "reportframework/ZRDesignFields.h"

#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"

AnsiString WithoutPoints(const AnsiString& text) {
  AnsiString result;
  for (char c : text)
    if (c != '.') result += c;
  return result;
}

IDesignFieldSource* DesignFieldSourceOf(TComponent* layout) {
  return layout ? dynamic_cast<IDesignFieldSource*>(layout->FindComponent("SQLReBuilder")) : nullptr;
}

void FillExtensionFieldList(TListView& list, const IDesignFieldSource& source) {
  list.Clear();
  for (const TDesignField& field : source.ExtensionFields()) {
    TListItem* item = list.Items()->Add();
    item->SetCaption(field.Caption);
    TStrings* sub = item->SubItems();
    sub->Add(field.FieldName);
    sub->Add(WithoutPoints(field.FieldName));
    sub->Add(field.Caption);
    sub->Add(IntToStr(field.TableIndex));
    sub->Add(IntToStr(field.FieldIndex));
  }
}
