#pragma once
// The daily-production layouts over the demo company, owned by the
// work-order option form signed in on the in-process server, with the
// daily plan ticked: a layout of a run opened and handed the options, and
// the texts of its prepared pages.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/runtime/Variant.h"
#include "reports/krop19/Krop19DailyFmtF.h"
#include "reports/krop19/Krop19OptF.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/support/LogFolders.h"

struct TServerSettings;

class DailyLayoutTest : public LogFoldersTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Outsourced orders (kind 2) instead of in-house ones.
  void ChooseOutsourced();
  // The layout of a run over the orders of Type, opened and handed the options.
  template <class T>
  T* Open(const char* type, const char* numberFrom = "", const char* numberTo = "") {
    T* layout = New<T>(form);
    OpenLayout(layout, type, numberFrom, numberTo);
    return layout;
  }
  void OpenLayout(TfrmKrop19DailyFmt* layout, const char* type, const char* numberFrom, const char* numberTo);
  // The texts of each page.
  std::vector<std::vector<AnsiString>> Pages(TfrmKrop19DailyFmt* layout);
  // The first column of the first row of a query on the company's database.
  AnsiString Stored(const AnsiString& sql);
  // The first column of every row.
  std::vector<AnsiString> StoredColumn(const AnsiString& sql);

  TTestUIDriver ui;
  TfrmKrop19* form = nullptr;

 private:
  const TServerSettings* demo_ = nullptr;
  Variant host_;
  std::ostringstream output_;
};

bool Has(const std::vector<AnsiString>& texts, const AnsiString& text);
// "n/m" of each page, from the texts after "页次:".
std::vector<AnsiString> PageNumbers(const std::vector<std::vector<AnsiString>>& pages);
