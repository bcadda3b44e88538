// The run-time designer around the layout: design mode, the components a
// user drops from the extension fields or the label button, their names and
// builder entries, the designer's menu and the background picture. The
// edition-7 designer only moves the layout's own fields, chosen in a list.
#include <cstddef>

#include "frame/Edition.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QXQRBarcode.h"
#include "platform/report/QXQRCtrls.h"
#include "platform/report/QuickRep.h"
#include "platform/report/ZRSQLBuilder.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/DreamDesigner.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/TypInfo.h"
#include "reportframework/ProgramStarter.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"
#if KROP_EDITION != 7
#include "reportframework/ZRDesignFields.h"
#endif

namespace {

#if KROP_EDITION != 7
// PrepareDesignSources creates the two drag sources under these names, and the drag handlers tell
// them apart by name.
const char* const kExtensionList = "lvExtending";
const char* const kLabelButton = "tbLabel";
// On exactly while a designer-added component is shown or was just dropped.
constexpr auto kAddedAction = static_cast<TDreamAction>(1);
constexpr int kNewHeight = 13;
constexpr int kNewWidth = 100;
constexpr int kBarcodeHeight = 105;
#endif

// The control dragged: the source itself, or the one a drag object carries.
TControl* DraggedControl(TObject* source) {
  if (auto* carried = As<TDragControlObject>(source)) return carried->Control;
  return As<TControl>(source);
}

bool IsMovableKind(const TComponent* component) {
  return component && (component->Is<TQRLabel>() || component->Is<TQRDBText>() || component->Is<TQRMemo>() ||
                       component->Is<TQRImage>() || component->Is<TQRExpr>());
}

// The list of the layout's own fields, whose entries are moved by dragging;
// edition 7 takes every list view for it and creates nothing by dropping.
bool IsFieldList(const TListView* list) {
#if KROP_EDITION == 7
  return list != nullptr;
#else
  return list && list->Name() != kExtensionList;
#endif
}

// Empty for a missing item or column; callers that expect an index turn that into -1.
AnsiString SubItem(const TListItem* item, int index) {
  return item && item->SubItems()->Count() > index ? item->SubItems()->Strings(index) : AnsiString();
}

#if KROP_EDITION != 7
bool IsAddedFieldKind(const TComponent* component) {
  return component && (component->Is<TQXQRDBText>() || component->Is<TQxQRDBBarcode>());
}

// The text of a band's published property; empty when it has none.
AnsiString BandPropertyText(TObject* band, const AnsiString& name) {
  const TPropInfo* prop = GetPropInfo(band, name);
  if (!prop) return AnsiString();
  // A property that holds a component answers with that component's name, so the caller can
  // compare it as text, like a string property.
  if (prop->PropType->Kind == tkClass) {
    auto* component = As<TComponent>(GetObjectProp(band, prop));
    return component ? component->Name() : AnsiString();
  }
  return GetStrProp(band, prop);
}

// part must already be in upper case, since only text is converted. An empty part counts as not
// contained, so a report without a data set matches no band by name.
bool Contains(const AnsiString& text, const AnsiString& part) {
  return !part.empty() && UpperCase(text).find(part) != AnsiString::npos;
}
#endif

}  // namespace

// Switches the designer on or off. The drag sources and the background are prepared before
// SetActive, so that they are in place when the designer starts; the window is maximized either
// way.
void TfrmZRBaseFmt::SetDesignMode(bool active) {
#if KROP_EDITION != 7
  BeforeDesign();
#endif
  SetWindowState(wsMaximized);
  if (active) {
#if KROP_EDITION != 7
    PrepareDesignSources();
#endif
    AnsiString background;
    BackgroundFileName(background);
    if (!background.empty() && FileExists(background)) DreamDesigner1->LoadBackground(background);
  }
  DreamDesigner1->SetActive(active);
  if (active) ReadLayoutNameMaxLength();
}

#if KROP_EDITION != 7
// Both sources belong to DreamDesigner1 and are looked up by name first, so a repeated call makes
// no second copy. Without an SQL builder only the label button is made. The list is filled on each
// call, so that it follows the builder's present fields.
void TfrmZRBaseFmt::PrepareDesignSources() {
  if (!DreamDesigner1->FindComponent(kLabelButton)) {
    auto* button = New<TToolButton>(DreamDesigner1);
    button->SetName(kLabelButton);
  }
  if (!SQLReBuilder) return;
  auto* list = As<TListView>(DreamDesigner1->FindComponent(kExtensionList));
  if (!list) {
    list = New<TListView>(DreamDesigner1);
    list->SetName(kExtensionList);
    list->ViewStyle = vsReport;
  }
  FillExtensionFieldList(*list, *SQLReBuilder);
}
#endif

// Stays empty unless UIChangeType is 2. The name is cut out of the class name: TfrmInvFmtA on a
// half page gives code INV, style H and suffix A, so C_DATA\CHT_INVHA.emf. Without "Fmt" in the
// class name there is no suffix. The file need not exist; SetDesignMode checks that before loading
// it.
void TfrmZRBaseFmt::BackgroundFileName(AnsiString& fileName) {
  fileName.clear();
  if (UIChangeType != 2) return;
  const AnsiString className = UpperCase(GetLayoutClassName());
  const std::size_t fmt = className.find("FMT");
  const AnsiString before = className.substr(0, fmt);
  const AnsiString suffix = fmt == AnsiString::npos ? AnsiString() : className.substr(fmt + 3);
  const std::size_t frm = before.find("FRM");
  const AnsiString code = frm == AnsiString::npos ? before : before.substr(frm + 3);
  AnsiString style;
  if (QuickRep1->PageStyle == qrHalfPage) style = "H";
  if (QuickRep1->PageStyle == qrFullPage) style = "F";
  fileName = ClientPath + "C_DATA\\" + "CHT_" + code + style + suffix + ".emf";
}

// Only the switch to inactive counts: the option form that owns this layout is then told to close
// its design form.
void TfrmZRBaseFmt::DreamDesigner1ActiveChanged(TObject*) {
  if (DreamDesigner1->Active()) return;
  if (auto* option = As<TfrmZRBaseOpt>(Owner())) option->CloseDesignForm();
}

// Decides whether target may take the drop. An entry of the field list may only move its control
// within the band it stands on; a new field or label needs a band that goes with the report's
// data. accept starts as false, so each early return refuses.
void TfrmZRBaseFmt::DreamDesigner1DragOver(TObject*, TObject* source, int, int y, TObject* target, bool& accept) {
  accept = false;
  auto* band = As<TQRCustomBand>(target);
  TControl* dragged = DraggedControl(source);
  if (!band || !dragged) return;
  auto* list = As<TListView>(dragged);
  if (IsFieldList(list)) {
    // Sub-item 1 of a field list entry names the layout control it stands for.
    auto* control = As<TControl>(FindComponent(SubItem(list->Selected(), 1)));
    if (!IsMovableKind(control)) return;
    auto* parent = As<TQRCustomBand>(control->Parent());
    if (!parent || !SameText(parent->Name(), band->Name())) return;
    accept = y > 0 && y < parent->Height();
    return;
  }
#if KROP_EDITION != 7
  if (list) {
    // Sub-items 3 and 4 hold the table and field index. A field that already has a component is
    // refused until that component is deleted.
    TDesignField field;
    if (!SQLReBuilder || !list->Selected() ||
        !FindDesignField(*SQLReBuilder, StrToIntDef(SubItem(list->Selected(), 3), -1),
                         StrToIntDef(SubItem(list->Selected(), 4), -1), field) ||
        !field.ComponentName.empty())
      return;
  } else if (dragged->Name() != kLabelButton) {
    return;
  }
  // A band with neither DataSet nor Expression accepts the drop; otherwise one of the two has to
  // mention the report's data set. With a data set named qryMain, a band whose Expression is
  // "Sum(qryMain.Qty)" accepts.
  const AnsiString reportData = QuickRep1->DataSet() ? UpperCase(QuickRep1->DataSet()->Name()) : AnsiString();
  const AnsiString dataSet = BandPropertyText(band, "DataSet");
  const AnsiString expression = BandPropertyText(band, "Expression");
  accept = Contains(dataSet, reportData) || Contains(expression, reportData) || (dataSet.empty() && expression.empty());
#endif
}

// Carries out what DragOver accepted. The field list moves an existing control; the extension list
// and the label button create one, which is placed on the band, named by its Init method and then
// recorded in DesignerComponents. Recording has to follow the Init method, because the name is
// built there.
void TfrmZRBaseFmt::DreamDesigner1DragDrop(TObject*, TObject* source, TObject* target, int x, int y) {
  TControl* dragged = DraggedControl(source);
  auto* list = As<TListView>(dragged);
  if (IsFieldList(list)) {
    auto* control = As<TControl>(FindComponent(SubItem(list->Selected(), 1)));
    if (!IsMovableKind(control)) return;
    if (!control->Enabled()) control->SetEnabled(true);
    control->SetBounds(x, y, control->Width(), control->Height());
    try {
      if (auto* parent = As<TControl>(control->Parent())) DreamDesigner1->Select(parent);
      DreamDesigner1->Select(control);
    } catch (const Exception&) {
      // Selection is a convenience; the move has happened.
    }
    return;
  }
#if KROP_EDITION != 7
  auto* band = As<TWinControl>(target);
  if (!band || !dragged) return;
  TControl* created = nullptr;
  try {
    AnsiString name;
    if (list) {
      TDesignField field;
      const int table = StrToIntDef(SubItem(list->Selected(), 3), -1);
      const int index = StrToIntDef(SubItem(list->Selected(), 4), -1);
      // Raised inside the try, so it ends in the same message box as a failed creation.
      if (!SQLReBuilder || !FindDesignField(*SQLReBuilder, table, index, field))
        throw Exception("No extension field is selected");
      if (field.Barcode) {
        DreamDesigner1->RegisterDesignClass(TQxQRDBBarcode::StaticClass());
        auto* barcode = New<TQxQRDBBarcode>(this);
        // Kept as soon as the object exists, so that the handler below can free it when a later
        // step raises.
        created = barcode;
        barcode->SetParent(band);
        barcode->SetBounds(x, y, kNewWidth, kBarcodeHeight);
        InitNewBarcode(field.DataField, field.Caption, name, barcode);
      } else {
        DreamDesigner1->RegisterDesignClass(TQXQRDBText::StaticClass());
        auto* text = New<TQXQRDBText>(this);
        created = text;
        text->SetParent(band);
        text->SetBounds(x, y, kNewWidth, kNewHeight);
        InitNewDBText(field.DataField, field.Caption, name, text);
      }
      DesignerComponents->Add(name);
      // Ties the field to its component, so that DragOver refuses the field from now on.
      SetFieldComponent(*SQLReBuilder, table, index, name);
    } else if (dragged->Name() == kLabelButton) {
      DreamDesigner1->RegisterDesignClass(TQRLabel::StaticClass());
      auto* label = New<TQRLabel>(this);
      created = label;
      label->SetParent(band);
      label->SetBounds(x, y, kNewWidth, kNewHeight);
      InitNewLabel(AnsiString(), AnsiString(), name, label);
      DesignerComponents->Add(name);
    } else {
      return;
    }
    // Allows deleting the new component at once, before ShowProperty has run for it.
    if (DesignerComponents->IndexOf(name) >= 0) DreamDesigner1->AllowedActions.Include(kAddedAction);
  } catch (const Exception& e) {
    if (created) {
      // The list entry has to go first, while the component still has the name it is found by. A
      // component that failed before SetName has neither name nor entry and is just freed.
      const int added = DesignerComponents->IndexOf(created->Name());
      if (!created->Name().empty() && added >= 0) DesignerComponents->Delete(added);
      created->Free();
    }
    MessageDlg("Create Error " + e.Message, mtError, TMsgDlgButtons{mbOK});
  }
#endif
}

#if KROP_EDITION != 7

void TfrmZRBaseFmt::InitNewBarcode(const AnsiString& field, const AnsiString& caption, AnsiString& name,
                                   TQxQRDBBarcode* barcode) {
  // Taken before anything is set: without a builder this raises, and DragDrop frees the barcode.
  // The number keeps two components of one field apart, and the points are left out because a
  // component name cannot contain them.
  const int number = TakeComponentNumber();
  name = ConvertedUIText("ExBc" + WithoutPoints(field) + IntToStr(number));
  barcode->SetName(name);
  barcode->SetDataSource(dsBarCode);
  barcode->DataField = field;
  barcode->Hint = caption;
  barcode->Text = "1234";
  barcode->ShowText = 1;
  barcode->TextPosition = 5;
  barcode->AutoSize = true;
  barcode->AutoWidth = true;
  barcode->SetHeight(kBarcodeHeight);
  barcode->OnInvalidChar = TBarcodeInvalidCharEvent::Bind<&TfrmZRBaseFmt::OnBarCodeInvalidChar>(this);
}

void TfrmZRBaseFmt::InitNewDBText(const AnsiString& field, const AnsiString& caption, AnsiString& name,
                                  TQXQRDBText* dbText) {
  const int number = TakeComponentNumber();
  name = ConvertedUIText("ExTxt" + WithoutPoints(field) + IntToStr(number));
  dbText->SetName(name);
  // The text reads the report's data set directly, while a barcode goes through dsBarCode.
  dbText->SetDataSet(QuickRep1->DataSet());
  dbText->DataField = field;
  dbText->Hint = caption;
  dbText->SetWidth(kNewWidth);
  // Bound before the type is set, so that no change of type from here on misses BindOnPrint.
  dbText->OnTextTypeChange = TQXTextTypeEvent::Bind<&TfrmZRBaseFmt::BindOnPrint>(this);
  dbText->SetTextType(qxtNone);
}

void TfrmZRBaseFmt::InitNewLabel(const AnsiString&, const AnsiString&, AnsiString& name, TQRLabel* label) {
  const int number = TakeComponentNumber();
  // A label has no field, so its name is only the prefix and the number, such as "ExLbl7" before
  // conversion.
  name = ConvertedUIText("ExLbl" + IntToStr(number));
  label->SetName(name);
  AnsiString text;
  GetLangMessage("TfrmZRBaseFmt", "NewLabel", text, true, "新建标签");
  label->SetCaption(text);
  label->Hint = text;
  label->SetWidth(kNewWidth);
}

int TfrmZRBaseFmt::TakeComponentNumber() {
  // The counter lives in the builder, so it is stored with the layout.
  if (!SQLReBuilder) throw Exception("The layout has no SQL builder");
  // Hands out the present number and then counts on, so the number of a deleted component is not
  // given out again.
  return SQLReBuilder->MaxComponentNum++;
}

// Keeps the records in step with the designer. A component of the layout itself is not in the list
// and changes nothing here. For an added one the list entry goes, and its field, if it has one, is
// released so that it can be dropped again.
void TfrmZRBaseFmt::DreamDesigner1DeleteComponent(TObject*, TComponent* component) {
  const int index = DesignerComponents->IndexOf(component->Name());
  if (index < 0) return;
  DesignerComponents->Delete(index);
  TDesignField field;
  if (SQLReBuilder && FindDesignFieldByComName(*SQLReBuilder, component->Name(), field))
    SetFieldComponent(*SQLReBuilder, field.TableIndex, field.FieldIndex, AnsiString());
}

bool TfrmZRBaseFmt::IsDesignerAdded(const TComponent* component) const {
  return component && DesignerComponents->IndexOf(component->Name()) >= 0;
}

void TfrmZRBaseFmt::DreamDesigner1ShowProperty(TObject*, TComponent* component) {
  // With several selected, deleting stays allowed only while all were added here.
  bool added = IsDesignerAdded(component);
  for (int i = 0; added && i < DreamDesigner1->SelectionCount(); ++i)
    added = IsDesignerAdded(DreamDesigner1->Selection(i));
  if (added)
    DreamDesigner1->AllowedActions.Include(kAddedAction);
  else
    DreamDesigner1->AllowedActions.Exclude(kAddedAction);
}

// Each selected control has to qualify, and an empty selection does not. A TQXQRDBText or a
// barcode qualifies by its class; a label does so only when it is listed in DesignerComponents,
// since a layout also has labels of its own.
bool TfrmZRBaseFmt::SelectionDeletable() const {
  if (DreamDesigner1->SelectionCount() == 0) return false;
  for (int i = 0; i < DreamDesigner1->SelectionCount(); ++i) {
    const TControl* control = DreamDesigner1->Selection(i);
    const bool addedLabel = control->Is<TQRLabel>() && IsDesignerAdded(control);
    if (!IsAddedFieldKind(control) && !addedLabel) return false;
  }
  return true;
}

void TfrmZRBaseFmt::PopupMenu1Popup(TObject*) {
  // Checked each time the menu opens, so that the item follows the present selection.
  if (auto* item = As<TMenuItem>(FindComponent("miDel"))) item->Enabled = SelectionDeletable();
}

void TfrmZRBaseFmt::miDelClick(TObject*) {
  // Checked here as well, so that the command does not depend on the menu having disabled its
  // item.
  if (!SelectionDeletable()) return;
  // Switched on for the deletion itself, as the action may be off for what is selected now.
  DreamDesigner1->AllowedActions.Include(kAddedAction);
  DreamDesigner1->DeleteSelection();
  // Nothing added is shown any more.
  DreamDesigner1->AllowedActions.Exclude(kAddedAction);
}
#endif

void TfrmZRBaseFmt::ShowObjectInsp1Click(TObject*) { DreamDesigner1->ShowObjectInspector(); }
void TfrmZRBaseFmt::nuAlignToGridClick(TObject*) { DreamDesigner1->AlignToGrid(); }
void TfrmZRBaseFmt::nuBringToFrontClick(TObject*) { DreamDesigner1->BringToFront(); }
void TfrmZRBaseFmt::nuSendToBackClick(TObject*) { DreamDesigner1->SendToBack(); }

void TfrmZRBaseFmt::nuAlignSelectedClick(TObject*) {
  TDreamHorzAlign horz = dhNone;
  TDreamVertAlign vert = dvNone;
  // The selection changes only when the dialog returns true; the size and scale commands below
  // work the same way.
  if (DreamDesigner1->ExecuteAlignDialog(horz, vert)) DreamDesigner1->AlignSelection(horz, vert);
}

void TfrmZRBaseFmt::nuSizeClick(TObject*) {
  TDreamSizeMode widthMode = dsNone, heightMode = dsNone;
  int width = 0, height = 0;
  if (DreamDesigner1->ExecuteSizeDialog(widthMode, width, heightMode, height))
    DreamDesigner1->SizeSelection(widthMode, width, heightMode, height);
}

void TfrmZRBaseFmt::sss1Click(TObject*) {
  int percent = 100;
  if (DreamDesigner1->ExecuteScaleDialog(percent)) DreamDesigner1->ScaleSelection(percent);
}

void TfrmZRBaseFmt::mnuDOCtoEMFClick(TObject*) {
  // Only the converter of the client's own bin folder runs, never through a shell.
  const AnsiString folder = ClientPath + "C_QXBIN\\";
  AnsiString error;
  // The bin folder is also the working folder. The error tells why the converter could not be
  // started; how its run ends is not waited for.
  if (!StartProgram(folder + "doc2emf.exe", folder, error)) MessageDlg(error, mtError, TMsgDlgButtons{mbOK});
}

#if KROP_EDITION != 7
void TfrmZRBaseFmt::OnBarCodeInvalidChar(TObject* barcode, AnsiString& replacement) {
  const auto* bars = As<TQxQRDBBarcode>(barcode);
  // A sender that is no such barcode counts as -1 and gets a blank. The length of the replacement
  // matters: types 7 and 22 get two zeros, type 12 gets one.
  const int type = bars ? bars->BarType : -1;
  if (type == 7 || type == 22)
    replacement = "00";
  else if (type == 12)
    replacement = "0";
  else
    replacement = " ";
}

// Accepts a null layout or one without a component list. Names that lead to no control are passed
// over, and a barcode also loses the data source it was given, so that it stops reading data while
// disabled.
void DisableDesignFields(TfrmZRBaseFmt* layout) {
  if (!layout || !layout->DesignerComponents) return;
  for (int i = 0; i < layout->DesignerComponents->Count(); ++i) {
    auto* control = As<TControl>(layout->FindComponent(layout->DesignerComponents->Strings(i)));
    if (!control) continue;
    control->SetEnabled(false);
    if (auto* barcode = As<TQxQRDBBarcode>(control)) barcode->SetDataSource(nullptr);
  }
}
#endif
