/*
 * Converts texts between GB and BIG5 for the interface and for data, following the code pages read
 * from the client profile at construction. Variants and arrays go through StrTransCode, with the
 * change type choosing the direction: 1 is BIG5 to GB, 2 is GB to BIG5. DoTranslate walks a form's
 * components and gives each two passes, first over its published properties and then by its class.
 * The translator exists only when one of the two change types is not 0, and the conversions depend
 * on it.
 */
#include "library/CodeConverter.h"

#include "library/SelectPnl.h"
#include "library/TranslatorU.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/AlignGrid.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/DBCtrls.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Grids.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/Tabs.h"
#include "platform/toolkit/TypInfo.h"

KR_IMPLEMENT_CLASS(TCodeConverter)

TCodeConverter::TCodeConverter(TComponent* owner) : TComponent(owner) {
  // Every converter follows the client profile: DesignType is only ever
  // set later, from the form resource, when the profile was read already.
  TDravelloIniC* ini = New<TDravelloIniC>();
  // The values are copied, so the profile object can be freed at once and the converter keeps no
  // tie to it.
  SysCodePage = ini->SysCodePage;
  UICodePage = ini->UICodePage;
  DBCodePage = ini->DBCodePage;
  UIChangeType = ini->UIChangeType;
  DataChangeType = ini->DataChangeType;
  ini->Free();
  // The data of a BIG5 database on a GB interface needs the translator as
  // much as a BIG5 interface does.
  if (UIChangeType != 0 || DataChangeType != 0) Translator = New<TTranslator>();
}

TCodeConverter::~TCodeConverter() { FreeAndNil(Translator); }

// Does not test the translator, and takes every type but 1 as GB to BIG5. Callers must have ruled
// out a null translator and types other than 1 and 2.
AnsiString TCodeConverter::TextTransCode(TCodePageChangeType type, const AnsiString& s) const {
  return type == 1 ? Translator->BIG5toGB(s) : Translator->GBtoBIG5(s);
}

Variant TCodeConverter::StrTransCode(TCodePageChangeType type, const Variant& v) const {
  const Variant& value = v.Deref();
  // Type 0, a missing translator, Empty and Null all give the value back unchanged, which lets
  // callers convert without testing first.
  if (type == 0 || !Translator || value.IsEmpty() || value.IsNull()) return value;
  // Arrays are handled before the type is checked; for types other than 1 and 2 ArrayTransCode
  // leaves their elements as they are.
  if (value.IsArray()) return ArrayTransCode(type, value);
  if (type != 1 && type != 2) return value;
  // The result is a text whatever went in: the number 5 comes back as "5" under type 1 or 2.
  return Variant(TextTransCode(type, value.AsString()));
}

// One dimension converts every element to text, Null and Empty to the
// empty text; two dimensions leave Null and Empty as they are. That is how
// the server's rows and the condition arrays have always come back.
Variant TCodeConverter::ArrayTransCode(TCodePageChangeType type, const Variant& a) const {
  // Works from the array's own bounds, so arrays that do not start at 0 are covered as well.
  // Arrays of three or more dimensions come back unconverted.
  Variant result = a;
  if (result.DimCount() == 1) {
    for (int i = result.LowBound(1); i <= result.HighBound(1); ++i) {
      Variant& element = result[i];
      // Rows nested in a one-dimensional array are converted by recursion, to any depth.
      if (element.Deref().IsArray())
        element = ArrayTransCode(type, element.Deref());
      else if (type == 1 || type == 2)
        element = Variant(TextTransCode(type, VarToStr(element)));
    }
  } else if (result.DimCount() == 2) {
    for (int i = result.LowBound(1); i <= result.HighBound(1); ++i)
      for (int j = result.LowBound(2); j <= result.HighBound(2); ++j)
        result.At(i, j) = StrTransCode(type, result.At(i, j));
  }
  return result;
}

Variant TCodeConverter::ConvertUIString(const Variant& v) const { return StrTransCode(UIChangeType, v); }

Variant TCodeConverter::ConvertDataString(const Variant& v) const { return StrTransCode(DataChangeType, v); }

namespace {

// Swaps 1 and 2; everything else becomes 0, which StrTransCode treats as nothing to do.
TCodePageChangeType Inverse(TCodePageChangeType type) { return type == 1 ? 2 : type == 2 ? 1 : 0; }

}  // namespace

// Undoes ConvertUIString by converting in the opposite direction. A std::exception from the
// conversion yields the value as it was given, whereas ConvertUIString lets it through to the
// caller.
Variant TCodeConverter::RecoverUIString(const Variant& v) const {
  try {
    return StrTransCode(Inverse(UIChangeType), v);
  } catch (const std::exception&) {
    return v.Deref();
  }
}

Variant TCodeConverter::RecoverDataString(const Variant& v) const {
  try {
    return StrTransCode(Inverse(DataChangeType), v);
  } catch (const std::exception&) {
    return v.Deref();
  }
}

// Unlike the variant conversions, this and GBToBig5 ignore both change types: the direction is
// fixed and they convert whenever a translator exists, even one created only for the data. Callers
// that mean the interface must test UIChangeType themselves.
AnsiString TCodeConverter::Big5ToGB(const AnsiString& s) const {
  if (s.empty() || !Translator) return s;
  return Translator->BIG5toGB(s);
}

AnsiString TCodeConverter::GBToBig5(const AnsiString& s) const {
  if (s.empty() || !Translator) return s;
  return Translator->GBtoBIG5(s);
}

// The face is the same in every case and only the charset differs: types 0, 1 and 4 select GB2312,
// 2 and 3 BIG5. Null is accepted, so the result of a property lookup can be passed in directly.
void TCodeConverter::SetUIFont(TCodePageChangeType type, TFont* font) const {
  if (!font) return;
  switch (type) {
    case 0:
    case 1:
    case 4:
      font->SetName("SimSun");
      font->SetCharset(GB2312_CHARSET);
      break;
    case 2:
    case 3:
      font->SetName("SimSun");
      font->SetCharset(CHINESEBIG5_CHARSET);
      break;
    default:
      break;
  }
}

int TCodeConverter::QxCodeMessageDlg(const AnsiString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons) const {
  // An empty message shows no dialog and answers 0.
  if (msg.empty()) return 0;
  TDialogRequest request;
  request.Kind = dlgType;
  request.Buttons = buttons;
  // The blanks keep the last GB characters clear of the dialog's edge.
  request.Text = UICodePage == "936" || SysCodePage == "936" ? msg + "      " : msg;
  if (TForm* form = As<TForm>(Owner())) {
    // A minimised owner form is restored before the dialog opens. Without an owning form the
    // request keeps its default caption.
    if (form->WindowState() == wsMinimized) form->SetWindowState(wsNormal);
    request.Caption = form->Caption();
  }
  return GetUIDriver().MessageDialog(request);
}

namespace {

// The object of a published property whose class is or descends from
// classInfo; null when the component has none.
TObject* ObjectProperty(TObject* component, const char* name, TClass classInfo) {
  const TPropInfo* prop = GetPropInfo(component, name);
  // The kind is tested before ClassType is followed, since only a class property has a class to
  // compare.
  if (!prop || prop->PropType->Kind != tkClass || !prop->PropType->ClassType->InheritsFrom(classInfo)) return nullptr;
  return GetObjectProp(component, prop);
}

// A published string property, when the component has one.
const TPropInfo* StringProperty(TObject* component, const char* name) {
  const TPropInfo* prop = GetPropInfo(component, name);
  // A property without a setter is treated as missing, because the callers mean to write the
  // converted text back.
  return prop && (prop->PropType->Kind == tkString || prop->PropType->Kind == tkWString) && prop->Set ? prop : nullptr;
}

}  // namespace

void TCodeConverter::ConvertStringProperty(TObject* component, const char* name) const {
  const TPropInfo* prop = StringProperty(component, name);
  if (!prop) return;
  AnsiString text = GetStrProp(component, prop);
  // An empty text is not written back, which spares the component a pointless setter call.
  if (!text.empty()) SetStrProp(component, prop, StrTransCode(UIChangeType, text).AsString());
}

void TCodeConverter::ConvertLines(TStrings* lines) const {
  // The lines are converted as one text and assigned in one go; this replaces the whole list, so a
  // selection that depends on it has to be saved by the caller.
  if (lines) lines->SetText(StrTransCode(UIChangeType, lines->Text()).AsString());
}

// The steps that look at a component's published properties only.
void TCodeConverter::TranslateProperties(TComponent* component) const {
  SetUIFont(UIChangeType, As<TFont>(ObjectProperty(component, "Font", TFont::StaticClass())));
  SetUIFont(UIChangeType, As<TFont>(ObjectProperty(component, "TitleFont", TFont::StaticClass())));
  ConvertStringProperty(component, "Caption");
  ConvertStringProperty(component, "Hint");
  ConvertStringProperty(component, "ButtonHint");

  auto* combo = As<TComboBox>(component);
  // Replacing the items can drop a combo box's selection, so the index is remembered before and
  // set again after the conversion. The style change further down uses the same saved value.
  int savedIndex = combo ? combo->ItemIndex() : -1;
  if (auto* items = As<TStrings>(ObjectProperty(component, "Items", TStrings::StaticClass()))) {
    ConvertLines(items);
    if (combo && items->Count() > 0) combo->SetItemIndex(savedIndex);
  }
  ConvertLines(As<TStrings>(ObjectProperty(component, "Lines", TStrings::StaticClass())));

  const TPropInfo* style = GetPropInfo(component, "Style");
  if (style && style->PropType->Kind == tkEnumeration && style->Set) {
    AnsiString value = GetEnumProp(component, style);
    // The enumeration's type name is compared as well, so a Style property of some other type is
    // left alone.
    if (SameText(style->PropType->Name, "TComboBoxStyle")) {
      // Both tests use the value read before any change, so at most one of them applies:
      // csDropDown becomes csOwnerDrawVariable, csDropDownList becomes csOwnerDrawFixed.
      if (value == "csDropDown") SetEnumProp(component, style, "csOwnerDrawVariable");
      if (value == "csDropDownList") SetEnumProp(component, style, "csOwnerDrawFixed");
      if (combo && combo->Items()->Count() > 0 && combo->ItemIndex() < 0) combo->SetItemIndex(savedIndex);
    } else if (SameText(style->PropType->Name, "TListBoxStyle") && value == "lbStandard") {
      SetEnumProp(component, style, "lbOwnerDrawFixed");
    }
  }

  if (auto* panels = As<TStatusPanels>(ObjectProperty(component, "Panels", TStatusPanels::StaticClass())))
    for (int i = 0; i < panels->Count(); ++i)
      panels->Items(i)->Text = StrTransCode(UIChangeType, panels->Items(i)->Text).AsString();
}

// Every column caption converted once, and of each item its caption and
// one sub-item per further column; sub-items beyond the columns stay.
void TCodeConverter::TranslateListView(TListView* view) const {
  TListColumns* columns = view->Columns();
  TListItems* items = view->Items();
  for (int c = 0; c < columns->Count(); ++c) {
    TListColumn* column = columns->Items(c);
    // With no items the inner loop never runs, so the caption is converted here; otherwise row 0
    // does it. Each caption must pass through exactly once, since converting BIG5 text as if it
    // were GB would garble it.
    if (items->Count() == 0) column->Caption = GBToBig5(column->Caption);
    for (int r = 0; r < items->Count(); ++r) {
      TListItem* item = items->Item(r);
      if (r == 0) column->Caption = GBToBig5(column->Caption);
      if (c == 0) {
        item->SetCaption(GBToBig5(item->Caption()));
      } else if (c - 1 < item->SubItems()->Count()) {
        item->SubItems()->SetStrings(c - 1, GBToBig5(item->SubItems()->Strings(c - 1)));
      }
    }
  }
}

namespace {

void LinesToBig5(const TCodeConverter& converter, TStrings* lines) {
  if (lines) lines->SetText(converter.GBToBig5(lines->Text()));
}

void EachLineToBig5(const TCodeConverter& converter, TStrings* lines) {
  // Lines are replaced one at a time at their own index, so their number and order stay the same.
  for (int i = 0; i < lines->Count(); ++i) lines->SetStrings(i, converter.GBToBig5(lines->Strings(i)));
}

// A panel's word list given back through its property, so that the panel
// lays itself out for the new texts.
void AssignWordsInBig5(const TCodeConverter& converter, TStrings* words, void (TSelectPanel::*assign)(TStrings*),
                       TSelectPanel* panel) {
  // The converted list is freed straight after the assignment and also when something throws, so
  // the panel's setter has to copy the words and may not keep the pointer.
  TStringList* converted = New<TStringList>();
  try {
    for (int i = 0; i < words->Count(); ++i) converted->Add(converter.GBToBig5(words->Strings(i)));
    (panel->*assign)(converted);
  } catch (...) {
    converted->Free();
    throw;
  }
  converted->Free();
}

void GridLineToBig5(const TCodeConverter& converter, TAlignGridLine* line) {
  converter.SetUIFont(converter.UIChangeType, line->Font());
  converter.SetUIFont(converter.UIChangeType, line->FixedFont());
  LinesToBig5(converter, line->PickList());
}

// Cells column by column, each column's own fonts and pick list after its
// cells, then the rows' own fonts and pick lists.
void AlignGridToBig5(const TCodeConverter& converter, TStringAlignGrid* grid) {
  for (int c = 0; c < grid->ColCount(); ++c) {
    for (int r = 0; r < grid->RowCount(); ++r) {
      grid->SetCells(c, r, converter.GBToBig5(grid->Cells(c, r)));
      grid->SetCellHint(c, r, converter.GBToBig5(grid->CellHint(c, r)));
      converter.SetUIFont(converter.UIChangeType, grid->CellFont(c, r));
      // A cell may have no control, and a control may have no Items list; LinesToBig5 accepts the
      // null of the second case.
      if (TControl* control = grid->CellControl(c, r))
        LinesToBig5(converter, As<TStrings>(ObjectProperty(control, "Items", TStrings::StaticClass())));
    }
    GridLineToBig5(converter, grid->ColumnProps(c));
  }
  for (int r = 0; r < grid->RowCount(); ++r) GridLineToBig5(converter, grid->RowProps(r));
}

}  // namespace

// The steps by class; the first class that matches applies.
void TCodeConverter::TranslateByClass(TComponent* component, bool withGrids) const {
  // Apart from the menu step, everything here applies to type 2 only. For type 1 a component gets
  // its conversion from TranslateProperties alone.
  bool big5 = UIChangeType == 2;
  if (auto* view = As<TListView>(component); view && big5) return TranslateListView(view);
  if (auto* tabSet = As<TTabSet>(component); tabSet && big5) {
    // Replacing the tabs can move the selection, so the index is saved and put back.
    int tabIndex = tabSet->TabIndex();
    LinesToBig5(*this, tabSet->Tabs());
    tabSet->SetTabIndex(tabIndex);
    return;
  }
  if (auto* panel = As<TSelectPanel>(component); panel && big5) {
    // The hints are changed in place, while the two word lists go through their setters.
    EachLineToBig5(*this, panel->ChildHints());
    AssignWordsInBig5(*this, panel->BeginWords(), &TSelectPanel::SetBeginWords, panel);
    AssignWordsInBig5(*this, panel->FinalWords(), &TSelectPanel::SetFinalWords, panel);
    panel->SetHintWord(GBToBig5(panel->HintWord()));
    if (panel->ListBox) TranslateListView(panel->ListBox);
    return;
  }
  if (auto* combo = As<TComboBox>(component); combo && big5) {
    // Runs after TranslateProperties, so a combo that began as csDropDown and was made
    // csOwnerDrawVariable there ends up as csOwnerDrawFixed. Only csSimple keeps its style.
    if (combo->Style() != csSimple) combo->SetStyle(csOwnerDrawFixed);
    if (combo->ItemIndex() < 0) combo->SetItemIndex(0);
    return;
  }
  if (auto* menu = As<TMenu>(component); menu && (menu->Is<TPopupMenu>() || menu->Is<TMainMenu>())) {
    // Menus become owner-drawn for either direction of conversion.
    menu->OwnerDraw = true;
    return;
  }
  if (auto* navigator = As<TDBNavigator>(component); navigator && big5) {
    EachLineToBig5(*this, navigator->Hints());
    return;
  }
  // Despite its name withGrids also decides about tree views. TStringAlignGrid is tested before
  // TStringGrid so that its hints, cell fonts and pick lists are handled too, not just its cells.
  if (!withGrids || !big5) return;
  if (auto* tree = As<TTreeView>(component)) {
    for (int i = 0; i < tree->Items()->Count(); ++i) {
      TTreeNode* node = tree->Items()->Item(i);
      node->SetText(GBToBig5(node->Text()));
    }
  } else if (auto* alignGrid = As<TStringAlignGrid>(component)) {
    AlignGridToBig5(*this, alignGrid);
  } else if (auto* grid = As<TStringGrid>(component)) {
    for (int c = 0; c < grid->ColCount(); ++c)
      for (int r = 0; r < grid->RowCount(); ++r) grid->SetCells(c, r, GBToBig5(grid->Cells(c, r)));
  }
}

void TCodeConverter::DoTranslate(TForm* form, bool withGrids) const {
  // Nothing here remembers an earlier run: a second call would convert texts that are converted
  // already. TQXForm::TranslateForm prevents that with its Translated flag.
  if (!form || !Translator || UIChangeType == 0) return;
  // The title depends on the system code page, not on the interface type: it is converted to BIG5
  // only on a system running code page 950.
  if (SysCodePage == "950") form->SetCaption(StrTransCode(2, form->Caption()).AsString());
  ConvertStringProperty(form, "Hint");
  ConvertStringProperty(form, "ButtonHint");
  // The Screen fonts belong to the whole application, so translating one form changes them for all
  // the others.
  SetUIFont(UIChangeType, Screen->IconFont());
  SetUIFont(UIChangeType, Screen->HintFont());
  SetUIFont(UIChangeType, Screen->MenuFont());
  // Two flips leave ShowHint as it was but run its setter after the hint font has changed; a
  // single flip would leave the application's hints switched the other way.
  Application->SetShowHint(!Application->ShowHint());
  Application->SetShowHint(!Application->ShowHint());
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* component = form->Components(i);
    // Properties come before the class step, which relies on the styles and items already being in
    // their converted form.
    TranslateProperties(component);
    TranslateByClass(component, withGrids);
  }
}

void RegisterCodeConverterClasses() {
  // The names must keep the order of the enumeration, because the form resource gives DesignType
  // by name.
  RegisterEnumType<TDesignType>("TDesignType", {"dtClient", "dtServer"});
  Publish<TCodeConverter>().Property("DesignType", &TCodeConverter::DesignType, dtClient);
}
