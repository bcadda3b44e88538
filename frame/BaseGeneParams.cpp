// The report parameter arrays built before every run: the environment, one
// name and one value per condition, the report's own conditions first and
// the entries of the base classes last; and the condition values that a
// date range or a condition panel gives.
#include "frame/BaseGeneF.h"
#include "library/CodeConverter.h"
#include "library/SelectPnl.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"

namespace {
// The first element of a condition's value tells its shape: this marker is followed by the two
// ends of a range, ListMarker by one array per list row.
const AnsiString RangeMarker(1, '\x04');
const AnsiString ListMarker(1, '\x05');

// Indexes run from 1. Every element starts as Null, so that IsMissing can tell which ones a report
// did not fill in.
Variant NullArray(int32_t count) {
  Variant array = Variant::CreateArray({{1, count}});
  for (int i = 1; i <= count; ++i) array[i] = Variant::Null();
  return array;
}

// Elements outside the array's bounds count as left empty.
bool IsMissing(const Variant& array, int index) {
  if (index < array.LowBound() || index > array.HighBound()) return true;
  const Variant& element = array[index];
  return element.IsEmpty() || element.IsNull();
}
}  // namespace

void TfrmBaseGene::SetupOptions() {
  SetDateFields("edPrintDate");
  ProgramKind = "R";
  // GetEnvironmentParams writes slots 1 to 9 of an array made with this count, so a smaller number
  // would leave it writing past the end.
  EnvironmentCount = 9;
  AnsiString code;
  GetProgramCodeFromModule(code);
  SetProgramCode(code);
  ServiceFlags = 0;
  SetConditionCount(0);
}

// While the count is not above LeadingEntries, the given number is taken as the report's own
// conditions and the leading entries are added. After that it is taken as the full count. If
// LeadingEntries were 1, a first call with 3 would give 4, and a later call with 5 would give 5.
void TfrmBaseGene::SetConditionCount(int32_t count) {
  ConditionCount = ConditionCount <= LeadingEntries ? count + LeadingEntries : count;
}

// Builds names, values and environment in that order and checks each before going on. ReportParams
// is assigned at the very end, so after a false it still holds the arrays of the last build that
// passed.
bool TfrmBaseGene::BuildReportParams() {
  // HostConditionsAccepted lets a report run with no conditions of its own.
  if (EnvironmentCount < 1 || (ConditionCount < 1 && !HostConditionsAccepted)) {
    ShowMessageCode("I;000003;");
    return false;
  }
  Variant env = NullArray(EnvironmentCount);
  Variant names = NullArray(ConditionCount);
  Variant values = NullArray(ConditionCount);

  // Checks an array after the method that filled it, as that method may have replaced it. With a
  // count of 4 and an array ending at 3 the message carries 4 and 3; a value that is no array
  // counts as -1. An unfilled element is reported by its index, and the first one ends the check.
  const auto passes = [this](const Variant& array, int32_t count, const char* titleKey, const char* title) {
    const int found = array.IsArray() ? array.HighBound() : -1;
    if (found != count) {
      ShowMessageCode(Format("W;000002;%s;%d;%d", {LangText(titleKey, title), count, found}));
      return false;
    }
    for (int i = 1; i <= count; ++i)
      if (IsMissing(array, i)) {
        ShowMessageCode(Format("W;000003;%s;%d;%d", {LangText(titleKey, title), count, i}));
        return false;
      }
    return true;
  };

  // The report's own conditions take 1 to ownCount, and the base entries follow them.
  const int32_t ownCount = ConditionCount - LeadingEntries;
  if (!GetConditionNames(names, ownCount) || !passes(names, ConditionCount, "sOption", "选择条件文字")) return false;
  if (!GetConditionValues(values, ownCount) || !passes(values, ConditionCount, "sOptionInf", "选择条件信息"))
    return false;
  if (!GetEnvironmentParams(env, EnvironmentCount) || !passes(env, EnvironmentCount, "sEnvSetting", "环境设置"))
    return false;

  Variant params = Variant::CreateArray({{0, 2}});
  params[0] = env;
  // Names and values may hold text typed or shown on the form and go through RecoverDataString;
  // the environment is passed as built.
  params[1] = QxConverter->RecoverDataString(names);
  params[2] = QxConverter->RecoverDataString(values);
  ReportParams = params;
  return true;
}

// Fills in the last entry, the print date: with 3 own conditions and one leading entry, that is
// index 4. GetConditionValues must write its value at the same index.
bool TfrmBaseGene::GetConditionNames(Variant& names, int32_t count) {
  try {
    ConditionNamesBuilt = true;
    auto* label = As<TControl>(FindComponent("lblToday"));
    // Thrown to reach the handler below, which reports the problem and returns false.
    if (!label) throw Exception("lblToday is missing");
    names[count + LeadingEntries] = VarArrayOf({Variant(label->Caption()), Variant("edPrintDate")});
    return true;
  } catch (const std::exception&) {
    AnsiString text;
    GetMessageText("I", "000011", text);
    ShowMessageCode("E;000030;" + text);
    return false;
  }
}

bool TfrmBaseGene::GetConditionValues(Variant& values, int32_t count) {
  try {
    auto* printDate = As<TControl>(FindComponent("edPrintDate"));
    if (!printDate) throw Exception("edPrintDate is missing");
    const AnsiString text = printDate->Text();
    const AnsiString trimmed = Trim(text);
    AnsiString sep;
    GetDateSeparator(sep);
    // A separator at either end is what is left of a mask not filled in.
    const int n = static_cast<int>(sep.size());
    const int len = static_cast<int>(trimmed.size());
    AnsiString value;
    if (!trimmed.empty() && Copy(trimmed, 1, n) != sep && Copy(trimmed, len - n + 1, n) != sep)
      ToStandardDate(text, value);
    // A blank date is stored as an empty string and not left Null, so BuildReportParams does not
    // take the entry for a missing one. A mask "/" with nothing typed trims to "/  /", starts with
    // the separator and ends up here as empty.
    values[count + LeadingEntries] = Variant(value);
    return true;
  } catch (const std::exception&) {
    ShowMessageCode("E;000030");
    return false;
  }
}

// The order of the slots is fixed, and both counts include the base entries. Slot 7 holds the
// moment of this build.
bool TfrmBaseGene::GetEnvironmentParams(Variant& env, int32_t) {
  env[1] = Variant(UpperCase(ProgramCode));
  env[2] = Variant(EnvironmentCount);
  env[3] = Variant(ConditionCount);
  env[4] = Variant(CompanyID);
  env[5] = Variant(UserID);
  env[6] = Variant(CompanyDB);
  env[7] = Variant::FromDate(Now());
  env[8] = Variant(ServerClassName);
  env[9] = Variant(UpperCase(ProgramKind));
  return true;
}

void TfrmBaseGene::PutDateRange(const AnsiString& fromText, const AnsiString& toText, Variant& values, int32_t index) {
  AnsiString from;
  AnsiString to;
  ToStandardDate(fromText, from);
  ToStandardDate(toText, to);
  // Ends given the wrong way round are swapped, but an empty end stays where it is, as it means
  // the range is open there. The comparison is of texts, so it relies on the standard form sorting
  // in date order.
  if (!from.empty() && !to.empty() && CompareText(from, to) > 0) std::swap(from, to);
  values[index] = VarArrayOf({Variant(RangeMarker), Variant(from), Variant(to)});
}

// Writes a panel's value in one of the two marked shapes. A list of two rows with two columns
// becomes the marker and two arrays of two texts; an empty list leaves the marker alone.
void TfrmBaseGene::PutPanelCondition(TSelectPanel* panel, Variant& values, int32_t index) {
  Variant value;
  if (IsPanelRange(panel)) {
    value = VarArrayOf({Variant(RangeMarker), Variant(panel->edBegin->Text()), Variant(panel->edFinal->Text())});
  } else {
    TListItems* items = panel->ListBox->Items();
    std::vector<Variant> list{Variant(ListMarker)};
    for (int r = 0; r < items->Count(); ++r) {
      TListItem* item = items->Item(r);
      std::vector<Variant> row{Variant(item->Caption())};
      TStrings* subItems = item->SubItems();
      for (int k = 0; k < subItems->Count(); ++k) row.emplace_back(subItems->Strings(k));
      list.push_back(VarArrayOf(row));
    }
    value = VarArrayOf(list);
  }
  // A negative index makes the condition the whole of values instead of one element of it.
  if (index < 0)
    values = value;
  else
    values[index] = value;
}

// A panel where the user chooses counts as a range while UserChoice is on. The required check and
// the focus on a page change use the same test, so all agree on which part is in use.
bool TfrmBaseGene::IsPanelRange(const TSelectPanel* panel) const {
  return panel->Style() == sp_Range || (panel->Style() == sp_UserChoice && panel->UserChoice());
}
