#pragma once
// Unit DBCtrls: the data navigator, a row of buttons that move through and
// edit the data set behind a data source.
#include "platform/toolkit/Controls.h"

class TStringList;
class TStrings;

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
using TButtonSet = TSet<TNavigateBtn>;

class TDBNavigator : public TWinControl {
  KR_CLASS(TDBNavigator, TWinControl)

 public:
  explicit TDBNavigator(TComponent* owner);
  ~TDBNavigator() override;

  // The data source; typed as a component so that the toolkit needs no data
  // layer. Forgotten when it is freed.
  TComponent* DataSource() const { return dataSource_; }
  void SetDataSource(TComponent* value);
  // One line per button in the order of TNavigateBtn; a missing or empty
  // line leaves that button its own hint.
  TStrings* Hints() const;
  void SetHints(TStrings* value);
  TButtonSet VisibleButtons = {nbFirst,  nbPrior, nbNext, nbLast,   nbInsert,
                               nbDelete, nbEdit,  nbPost, nbCancel, nbRefresh};
  bool Flat = false;
  bool ConfirmDelete = true;
  // The hint a button shows.
  AnsiString ButtonHint(TNavigateBtn button) const;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Paint(TCanvas& canvas) override;

 private:
  TComponent* dataSource_ = nullptr;
  TStringList* hints_;
};

void RegisterDBCtrlsClasses();
