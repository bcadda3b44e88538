#pragma once
// A report option form signed in through the real application server (in
// process, demo company) with the shell's real host services, and a layout
// class that reads its rows through the form's connection.
#include <memory>
#include <sstream>
#include <vector>

#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/support/LogFolders.h"

// A layout over the rows of the statement it is given; a data error raises.
class TRunLayout : public TfrmZRBaseFmt {
  KR_CLASS(TRunLayout, TfrmZRBaseFmt)

 public:
  explicit TRunLayout(TComponent* owner);
  ~TRunLayout() override;
  void InitDataSets() override;
  int32_t OpenReportData(const Variant& sql) override;

  // Layouts alive now, and the statements opened, in order.
  static int Alive;
  static std::vector<AnsiString> Opened;
  static std::vector<AnsiString> LayoutNames;
  // InitDataSets raises, as a failing hand-over would.
  static bool FailHandOver;
};

// The report of the tests: the in-house orders of the demo company.
class TReportOptionForm : public TfrmZRBaseOpt {
  KR_CLASS(TReportOptionForm, TfrmZRBaseOpt)

 public:
  explicit TReportOptionForm(TComponent* owner) : TfrmZRBaseOpt(owner) {}
  void AfterConstruction() override;
  void SetupOptions() override;
  void GetReportSQL(int32_t mode, const Variant& params, Variant& sql) override;
  void ApplySQLFilters(Variant& sql) override;
  void SetFormatOptions(TfrmZRBaseFmt* layout) override;

  // The report's own condition; the host's keys (mode 1) name one order type.
  AnsiString Condition = "TA001 = '5101'";
  // Layouts that received the report's options, and the printer they were set to.
  int OptionsHanded = 0;
  int32_t PrinterOfLayout = -1;
};

class OptionFormTest : public LogFoldersTest {
 protected:
  OptionFormTest();
  ~OptionFormTest() override;
  void SetUp() override;
  void TearDown() override;

  // Writes the host's system settings of the demo company (name=value lines).
  void SetSystemSettings(const AnsiString& lines);
  // From now on the client profile names appserverd's listener on loopback instead of the in-process server.
  void ServeOverLoopback();
  // Writes UserDef.ini in the client folder.
  void WriteUserDef(const std::string& text);
  // Creates the form, hands it the host and signs in as user; false when Initialize answered false.
  bool SignIn(const char* user = "U001");
  // A layout row stored under the test layout class.
  void StoreLayout(const AnsiString& name, const AnsiString& condition);
  // Runs a statement on the demo company past the server ("$$" for its tables).
  void Execute(const AnsiString& sql, const std::vector<Variant>& values = {});
  Variant Stored(const AnsiString& sql, const std::vector<Variant>& values = {});
  // The texts of the dialogs shown so far.
  std::vector<AnsiString> DialogTexts() const;

  TTestUIDriver Driver;
  TReportOptionForm* Form = nullptr;
  std::ostringstream HostOutput;

 private:
  Variant host_;
  std::unique_ptr<class TAppServerListener> listener_;
};
