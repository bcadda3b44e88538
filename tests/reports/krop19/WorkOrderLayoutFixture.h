#pragma once
// The work-order layouts on the demo company: an option form signed in on
// the in-process application server owns each layout; its pages are read
// back from the display lists, one entry per report page.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/report/QRDisplayList.h"
#include "platform/runtime/Variant.h"
#include "platform/toolkit/Forms.h"
#include "reportframework/ZRBaseOptF.h"
#include "reportframework/ZRFormatF.h"
#include "tests/support/LogFolders.h"

class TStringList;
struct TServerSettings;

std::string Capture(const std::string& command);
// The statement of a run over the orders of one type and kind ("1" in-house, "2" outsourced).
AnsiString WorkOrderStatement(const char* type, const char* kind, bool detailPrint);
// A data packet of text columns, one row per vector.
Variant TextPacket(const std::vector<const char16_t*>& columns, const std::vector<std::vector<const char*>>& rows);

struct TPrintedPage {
  std::vector<const TQRCommand*> Commands;
  double Left = 0;
  AnsiString TextOf(const TControl* control) const;
  bool Has(const AnsiString& text) const;
  int Images() const;
};

class WorkOrderLayoutTest : public LogFoldersTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  template <class T>
  T* NewLayout() {
    T* layout = New<T>(OptionForm);
    Application->ProcessMessages();
    Prepare(layout);
    return layout;
  }
  template <class T>
  T* Open(const AnsiString& sql) {
    T* layout = NewLayout<T>();
    EXPECT_EQ(layout->OpenReportData(Variant(sql)), 1);
    return layout;
  }
  std::vector<TPrintedPage> Pages(TfrmZRFormat* layout);
  // The sum of the print counts of the orders the condition selects.
  int PrintCount(const AnsiString& condition) const;
  static std::set<AnsiString> Orders(TClientDataSet* data);

  TfrmZRBaseOpt* OptionForm = nullptr;
  TStringList* Settings = nullptr;

 private:
  void Prepare(TfrmZRFormat* layout);
  const TServerSettings* settings_ = nullptr;
};
