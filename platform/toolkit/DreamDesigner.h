#pragma once
// The run-time form designer. While it is active the user selects controls
// of the form it lies on (one or several), moves, sizes, aligns, scales and
// orders them, deletes them, reads and edits their published properties and
// drops things from a list onto containers. Every step is a member call, so
// a script or a test acts as the user does; the owning form decides through
// the events what may be dropped where and what a drop creates.
#include <cstdint>
#include <vector>

#include "platform/toolkit/Controls.h"

class TListView;
class TPicture;
class TPopupMenu;

// Ordinals matter: forms switch actions on and off by them.
enum TDreamAction { daSelect, daDelete, daInsert, daMove, daResize, daShowInspector, daEditProperty };
using TDreamActions = TSet<TDreamAction>;

enum TDreamHorzAlign { dhNone, dhLeft, dhCenter, dhRight };
enum TDreamVertAlign { dvNone, dvTop, dvCenter, dvBottom };
// How a size dialog sizes the selection in one direction.
enum TDreamSizeMode { dsNone, dsShrink, dsGrow, dsValue };

using TDreamComponentEvent = TEvent<void(TObject* Sender, TComponent* Component)>;
using TDreamDragOverEvent = TEvent<void(TObject* Sender, TObject* Source, int X, int Y, TObject* Target, bool& Accept)>;
using TDreamDragDropEvent = TEvent<void(TObject* Sender, TObject* Source, TObject* Target, int X, int Y)>;
using TDreamChangesEvent = TEvent<void(TObject* Sender, bool& Handled)>;

// What a drag carries when it is not the dragged control itself.
class TDragControlObject : public TObject {
  KR_CLASS(TDragControlObject, TObject)

 public:
  explicit TDragControlObject(TControl* control) : Control(control) {}
  TControl* Control;
};

class TDreamDesigner : public TComponent {
  KR_CLASS(TDreamDesigner, TComponent)

 public:
  explicit TDreamDesigner(TComponent* owner);
  ~TDreamDesigner() override;

  // Switching on lists the form's controls in the field list; switching off
  // first offers the changes to OnSaveChanges when StoreChanges is set, and
  // stays on when that handler aborts.
  bool Active() const { return active_; }
  void SetActive(bool value);
  TDreamActions AllowedActions{daSelect, daMove, daResize, daShowInspector, daEditProperty};
  bool ShowInspector = true;
  bool ShowEvents = false;
  bool ShowComponentPalette = false;
  bool ShowAlignPalette = false;
  bool ShowCaptions = true;
  bool ShowHints = true;
  bool SnapToGrid = true;
  int GridSize = 8;
  // Ctrl+F12.
  uint16_t HotKey = 0x407B;
  bool UseOwnMenu = false;
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* value);
  bool IsStored = true;
  bool StoreChanges = true;

  TNotifyEvent OnActiveChanged;
  TDreamComponentEvent OnDeleteComponent;
  TDreamDragOverEvent OnDragOver;
  TDreamDragDropEvent OnDragDrop;
  TDreamComponentEvent OnShowProperty;
  TDreamChangesEvent OnSaveChanges;
  TDreamChangesEvent OnLoadChanges;

  // The form being designed: the designer's owner.
  TWinControl* DesignedForm() const;
  // Each control of the form, its caption with its class and name as the
  // two sub-items; filled when the designer starts.
  TListView* FieldList() const { return fieldList_; }
  void RefreshFieldList();

  // Selection; each raises EInvalidOperation while the designer is off or
  // the action is not allowed. OnShowProperty tells of the control selected.
  void Select(TControl* control);
  void AddToSelection(TControl* control);
  void ClearSelection();
  int SelectionCount() const { return static_cast<int>(selection_.size()); }
  TControl* Selection(int index) const { return selection_.at(index); }
  bool IsSelected(const TControl* control) const;

  void MoveSelection(int dx, int dy);
  void ResizeSelection(int dw, int dh);
  void AlignToGrid();
  // Against the first selected control.
  void AlignSelection(TDreamHorzAlign horz, TDreamVertAlign vert);
  void SizeSelection(TDreamSizeMode widthMode, int width, TDreamSizeMode heightMode, int height);
  void ScaleSelection(int percent);
  void BringToFront();
  void SendToBack();
  // Tells OnDeleteComponent of each selected control, then frees it.
  void DeleteSelection();

  // The kit's dialogs, answered through the UI driver; false when cancelled.
  bool ExecuteAlignDialog(TDreamHorzAlign& horz, TDreamVertAlign& vert);
  bool ExecuteSizeDialog(TDreamSizeMode& widthMode, int& width, TDreamSizeMode& heightMode, int& height);
  bool ExecuteScaleDialog(int& percent);

  // The object inspector over the one selected control.
  void ShowObjectInspector();
  bool InspectorVisible() const { return inspectorVisible_; }
  // Published properties of the selected control; events only with ShowEvents.
  std::vector<AnsiString> PropertyNames() const;
  AnsiString PropertyText(const AnsiString& name) const;
  void SetPropertyText(const AnsiString& name, const AnsiString& value);

  // Drops source (a control, or a TDragControlObject) onto target at (x, y)
  // of the target: asks OnDragOver, then tells OnDragDrop. True when dropped.
  bool DragDrop(TObject* source, TControl* target, int x, int y);
  // Classes that drops may create.
  void RegisterDesignClass(TClass classInfo);
  bool IsDesignClass(TClass classInfo) const;

  void SaveChanges();
  void LoadChanges();
  // Shows the popup menu at (x, y) of the form: its OnPopup runs.
  void Popup(int x, int y);
  // The hot key toggles the designer, Delete deletes the selection; true when taken.
  bool KeyDown(uint16_t key, TShiftState shift);

  TPicture* BackgroundPicture() const { return background_; }
  // A file that cannot be read leaves the picture empty.
  void LoadBackground(const AnsiString& fileName);
  // The design surface as a picture, for a person to look at.
  bool SaveSurface(const AnsiString& fileName);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // The mouse on the designed form's controls while the designer is on: a
  // press selects (with Shift adds to the selection), a drag with the left
  // button moves the selection by as far as the pointer went, the right
  // button shows the designer's menu.
  bool DesignMessage(TControl& control, TMessage& message);
  void Require(TDreamAction action) const;
  void RequireSelection(TDreamAction action) const;
  bool IsDesignable(const TControl* control) const;

  bool active_ = false;
  bool dragging_ = false;
  TPoint dragFrom_;  // where the drag began, in screen coordinates
  bool inspectorVisible_ = false;
  std::vector<TControl*> selection_;
  std::vector<TClass> designClasses_;
  TPopupMenu* popupMenu_ = nullptr;
  TListView* fieldList_ = nullptr;
  TPicture* background_ = nullptr;
};

void RegisterDreamDesignerClasses();
