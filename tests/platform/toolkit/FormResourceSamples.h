#pragma once
// Classes for the form resource tests: a windowed control with a property
// of every kind the reader sets, a plain component, a collection, and a
// chain of forms. TfrmSampleBase and TfrmSampleChild have resources built
// into the test program (FormResourceSampleBase.form, FormResourceSampleChild.form);
// TfrmSampleBare has none, so tests read their own texts into it.
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/StringList.h"
#include "platform/runtime/Variant.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"

enum TSampleKind { skPlain, skFramed, skRaised };
enum TSampleOption { soAutoSize, soWrap, soBold };
using TSampleOptions = TSet<TSampleOption>;

class TSampleItem : public TPersistent {
  KR_CLASS(TSampleItem, TPersistent)

 public:
  AnsiString Caption;
  int Width = 50;
};

class TSampleItems : public TPersistent {
  KR_CLASS(TSampleItems, TPersistent)

 public:
  TSampleItem* Add();
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  TSampleItem* Item(int index) const { return items_.at(static_cast<size_t>(index)).get(); }

 private:
  std::vector<std::unique_ptr<TSampleItem>> items_;
};

class TSampleControl : public TWinControl {
  KR_CLASS(TSampleControl, TWinControl)

 public:
  explicit TSampleControl(TComponent* owner);
  ~TSampleControl() override;

  void SetText(const AnsiString& value) override;
  void Loaded() override;

  // A font of its own, published as Font, so the tests do not follow the parent's font.
  TFont* OwnFont() const { return font_; }
  TStringList* Lines() const { return lines_; }
  TSampleItems* Items() const { return items_; }
  TSampleKind Kind = skPlain;
  TSampleOptions Options;
  double Ratio = 0;
  char Letter = 'a';
  WideString WideCaption;
  Variant Extra;
  TSampleControl* Buddy = nullptr;

  // What the reader showed this control: every caption it set while loading
  // marked the control, and how things stood when Loaded ran.
  bool CaptionSetWhileLoading = false;
  int LoadedCalls = 0;
  AnsiString CaptionAtLoaded;
  bool ReadingAtLoaded = false;

 private:
  TFont* font_;
  TStringList* lines_;
  TSampleItems* items_;
};

class TSampleTimer : public TComponent {
  KR_CLASS(TSampleTimer, TComponent)

 public:
  explicit TSampleTimer(TComponent* owner) : TComponent(owner) {}
  int Interval = 1000;
  TNotifyEvent OnTimer;
};

class TfrmSampleBare : public TForm {
  KR_CLASS(TfrmSampleBare, TForm)

 public:
  explicit TfrmSampleBare(TComponent* owner) : TForm(owner) {}

  void btnOkClick(TObject* sender) { Calls.push_back("btnOkClick " + static_cast<TComponent*>(sender)->Name()); }
  void FormCreate(TObject*) { Calls.push_back(btnOk ? "FormCreate with btnOk" : "FormCreate"); }
  void FormKeyDown(TObject*, uint16_t&, TShiftState) {}

  TSampleControl* pnlMain = nullptr;
  TSampleControl* btnOk = nullptr;
  TSampleTimer* tmrPoll = nullptr;
  std::vector<std::string> Calls;
};

class TfrmSampleBase : public TfrmSampleBare {
  KR_CLASS(TfrmSampleBase, TfrmSampleBare)

 public:
  explicit TfrmSampleBase(TComponent* owner) : TfrmSampleBare(owner) {}
};

class TfrmSampleChild : public TfrmSampleBase {
  KR_CLASS(TfrmSampleChild, TfrmSampleBase)

 public:
  explicit TfrmSampleChild(TComponent* owner) : TfrmSampleBase(owner) {}

  void ExtraClick(TObject*) { Calls.push_back("ExtraClick"); }

  TSampleControl* edtExtra = nullptr;
};

// The narrow text of a UTF-8 literal in the machine's code page.
AnsiString Narrow(const char* utf8);
