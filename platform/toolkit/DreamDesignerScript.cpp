/*
 * Runs a design session written as text against a designer. RunDesignerScript cuts the script at
 * semicolons and passes the pieces in order to RunDesignerStep, which takes the verb before the
 * first colon, checks the arguments and makes the matching designer call. The helpers turn
 * argument text into numbers, alignments, controls and menu items; what does not fit ends in
 * Refuse. Nothing is kept here between steps: the selection and the changes live in the designer,
 * so the order of steps matters.
 */
#include "platform/toolkit/DreamDesignerScript.h"

#include <climits>
#include <vector>

#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/DreamDesigner.h"
#include "platform/toolkit/Menus.h"

namespace {

constexpr uint16_t kF12 = 0x7B;

// Parts come back trimmed and empty ones are kept, so "a,,b" gives three parts and an empty text
// gives one. Callers rely on this when they check the number of parts.
std::vector<AnsiString> Split(const AnsiString& text, char separator) {
  std::vector<AnsiString> parts;
  AnsiString part;
  for (char c : text) {
    if (c == separator) {
      parts.push_back(Trim(part));
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(Trim(part));
  return parts;
}

[[noreturn]] void Refuse(const AnsiString& step) { throw EInvalidOperation("Designer step not understood: " + step); }

// INT32_MIN marks a part that is not a number, so that value itself is refused as well. A wrong
// number of parts is refused too: "move:5" fails because two are wanted.
std::vector<int> Numbers(const AnsiString& text, std::size_t count, const AnsiString& step) {
  std::vector<int> numbers;
  for (const AnsiString& part : Split(text, ',')) numbers.push_back(StrToIntDef(part, INT32_MIN));
  if (numbers.size() != count) Refuse(step);
  for (int n : numbers)
    if (n == INT32_MIN) Refuse(step);
  return numbers;
}

// The designer's own components are looked up before the form's, so on equal names the designer's
// wins. Null when neither has the name.
TComponent* Named(TDreamDesigner& designer, const AnsiString& name) {
  if (SameText(name, "fields")) return designer.FieldList();
  if (TComponent* own = designer.FindComponent(name)) return own;
  TWinControl* form = designer.DesignedForm();
  return form ? form->FindComponent(name) : nullptr;
}

TControl* NamedControl(TDreamDesigner& designer, const AnsiString& name, const AnsiString& step) {
  auto* control = As<TControl>(Named(designer, name));
  if (!control) Refuse(step);
  return control;
}

// "list#3" picks the fourth item; "fields#lblTitle" the field list's item of that control.
TControl* DragSource(TDreamDesigner& designer, const AnsiString& text, const AnsiString& step) {
  const std::size_t hash = text.find('#');
  TControl* source = NamedControl(designer, text.substr(0, hash), step);
  if (hash == AnsiString::npos) return source;
  auto* list = As<TListView>(source);
  if (!list) Refuse(step);
  const AnsiString pick = text.substr(hash + 1);
  // A pick that is not a number becomes -1, which matches no index and leaves only the name to
  // compare.
  const int index = StrToIntDef(pick, -1);
  for (int i = 0; i < list->Items()->Count(); ++i) {
    TListItem* item = list->Items()->Item(i);
    const bool named = item->SubItems()->Count() > 1 && SameText(item->SubItems()->Strings(1), pick);
    if (i == index || named) {
      // The list itself is the drag source; the selected item is what tells a drop handler which
      // entry is meant.
      list->SetSelected(item);
      return list;
    }
  }
  Refuse(step);
}

TDreamHorzAlign HorzAlign(const AnsiString& text, const AnsiString& step) {
  // The position in this array is cast to the enum, so the order must follow TDreamHorzAlign:
  // "center" is found at 2, which is dhCenter.
  const char* names[] = {"none", "left", "center", "right"};
  for (int i = 0; i < 4; ++i)
    if (SameText(text, names[i])) return static_cast<TDreamHorzAlign>(i);
  Refuse(step);
}

TDreamVertAlign VertAlign(const AnsiString& text, const AnsiString& step) {
  const char* names[] = {"none", "top", "center", "bottom"};
  for (int i = 0; i < 4; ++i)
    if (SameText(text, names[i])) return static_cast<TDreamVertAlign>(i);
  Refuse(step);
}

// Searches depth first by component name, not caption; an item's submenu is searched before its
// next sibling.
TMenuItem* FindMenuItem(TMenuItem* parent, const AnsiString& name) {
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (SameText(item->Name(), name)) return item;
    if (TMenuItem* inner = FindMenuItem(item, name)) return inner;
  }
  return nullptr;
}

}  // namespace

void RunDesignerStep(TDreamDesigner& designer, const AnsiString& step) {
  const std::size_t colon = step.find(':');
  const AnsiString verb = LowerCase(Trim(step.substr(0, colon)));
  // The test for npos is needed: npos + 1 wraps to 0, and a step without a colon would get its
  // whole text as argument.
  const AnsiString rest = colon == AnsiString::npos ? AnsiString() : Trim(step.substr(colon + 1));
  if (verb == "start" || verb == "stop") {
    designer.SetActive(verb == "start");
  } else if (verb == "key") {
    if (SameText(rest, "Ctrl+F12"))
      designer.KeyDown(kF12, {ssCtrl});
    else if (SameText(rest, "Delete"))
      designer.KeyDown(VK_DELETE, {});
    else
      Refuse(step);
  } else if (verb == "select") {
    designer.Select(NamedControl(designer, rest, step));
  } else if (verb == "add") {
    designer.AddToSelection(NamedControl(designer, rest, step));
  } else if (verb == "move") {
    const std::vector<int> d = Numbers(rest, 2, step);
    designer.MoveSelection(d[0], d[1]);
  } else if (verb == "size") {
    const std::vector<int> d = Numbers(rest, 2, step);
    designer.ResizeSelection(d[0], d[1]);
  } else if (verb == "grid") {
    designer.AlignToGrid();
  } else if (verb == "front") {
    designer.BringToFront();
  } else if (verb == "back") {
    designer.SendToBack();
  } else if (verb == "delete") {
    designer.DeleteSelection();
  } else if (verb == "align") {
    const std::vector<AnsiString> parts = Split(rest, ',');
    if (parts.size() != 2) Refuse(step);
    designer.AlignSelection(HorzAlign(parts[0], step), VertAlign(parts[1], step));
  } else if (verb == "scale") {
    designer.ScaleSelection(Numbers(rest, 1, step)[0]);
  } else if (verb == "inspector") {
    designer.ShowObjectInspector();
  } else if (verb == "set") {
    const std::size_t equals = rest.find('=');
    if (equals == AnsiString::npos) Refuse(step);
    // Only the first "=" separates and the value is not trimmed on its left: "Caption = a=b" sets
    // Caption to " a=b".
    designer.SetPropertyText(Trim(rest.substr(0, equals)), rest.substr(equals + 1));
  } else if (verb == "drag") {
    const std::vector<AnsiString> parts = Split(rest, ',');
    if (parts.size() != 4) Refuse(step);
    const std::vector<int> at = Numbers(parts[2] + "," + parts[3], 2, step);
    if (!designer.DragDrop(DragSource(designer, parts[0], step), NamedControl(designer, parts[1], step), at[0], at[1]))
      throw EInvalidOperation("The drop was refused: " + step);
  } else if (verb == "menu") {
    TPopupMenu* menu = designer.PopupMenu();
    TMenuItem* item = menu ? FindMenuItem(menu->Items(), rest) : nullptr;
    if (!item) Refuse(step);
    // Popping up comes before the check below because OnPopup may enable, disable or hide the
    // item.
    designer.Popup(0, 0);
    if (!item->Enabled || !item->Visible) throw EInvalidOperation("The menu item is disabled: " + rest);
    item->Click();
  } else if (verb == "save") {
    designer.SaveChanges();
  } else if (verb == "load") {
    designer.LoadChanges();
  } else {
    Refuse(step);
  }
}

void RunDesignerScript(TDreamDesigner& designer, const AnsiString& script, const AnsiString& pictureFolder) {
  int number = 0;
  for (const AnsiString& step : Split(script, ';')) {
    // Empty pieces are not counted, so "start;;grid;" draws step-1 and step-2. A step that raises
    // ends the script, and the later ones do not run.
    if (step.empty()) continue;
    RunDesignerStep(designer, step);
    ++number;
    if (!pictureFolder.empty()) designer.SaveSurface(pictureFolder + "/step-" + IntToStr(number) + ".png");
  }
}
