#pragma once
// A layout over real work orders of the demo company: an option form signed
// in on the in-process application server owns a small layout whose detail
// row prints each order and counts a print of it.
#include <memory>

#include "platform/runtime/Strings.h"
#include "platform/runtime/Variant.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"
#include "tests/support/LogFolders.h"

struct TServerSettings;

class TTestLayout : public TfrmZRBaseFmt {
  KR_CLASS(TTestLayout, TfrmZRBaseFmt)

 public:
  explicit TTestLayout(TComponent* owner) : TfrmZRBaseFmt(owner) {}
  int32_t OpenReportData(const Variant& sql) override;
  void DetailBand1BeforePrint(class TQRCustomBand* sender, bool& printBand);

  // Another window of the task, and whether it was enabled while the rows printed.
  TForm* Bystander = nullptr;
  bool BystanderEnabled = false;
};

class LayoutTest : public LogFoldersTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The value of the first column of the first row, read past the server.
  Variant StoredValue(const AnsiString& sql) const;
  // Creates the layout of class T as the option form would and opens sql.
  template <class T>
  T* OpenLayout(const AnsiString& sql) {
    T* layout = New<T>(OptionForm);
    PrepareLayout(layout);
    opened_ = layout->OpenReportData(Variant(sql));
    return layout;
  }
  int32_t Opened() const { return opened_; }

  TfrmZRBaseOpt* OptionForm = nullptr;
  // The in-house orders of type 5101 the layouts print.
  static constexpr const char* OrdersSQL =
      "SELECT TA001, TA002, TA031 FROM $$MOCTA WHERE TA001 = '5101' ORDER BY TA002";

 private:
  void PrepareLayout(TfrmZRBaseFmt* layout);

  const TServerSettings* settings_ = nullptr;
  int32_t opened_ = 0;
};
