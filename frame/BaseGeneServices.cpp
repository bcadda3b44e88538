// The option form's calls of the host's services: system settings, the
// validator's queries and look-ups, counters, phrases, the user's rights and
// the code-page conversion of values and data-set texts. The services are
// late-bound objects of the host; a missing one answers empty.
#include "frame/BaseGeneF.h"
#include "frame/Edition.h"
#include "library/CodeConverter.h"
#include "library/LibStrs.h"
#include "platform/data/Fields.h"
#include "platform/data/WwClientDataSet.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"

namespace {
// Name is compared with an upper-cased setting name, so entries must be written in capitals to be
// found.
struct TCategoryCaption {
  const char* Name;
  const char* Chinese;
  const char* English;
};

// Captions of the item-category schemes for a company that named none.
const TCategoryCaption CategoryCaptions[] = {
    {"SYS007", "商品分类方式一", "Inv.Cate.1"},
    {"SYS008", "商品分类方式二", "Inv.Cate.2"},
    {"SYS009", "商品分类方式三", "Inv.Cate.3"},
    {"SYS010", "商品分类方式四", "Inv.Cate.4"},
};

bool IsTextField(const TField* field) {
  switch (field->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo:
      return true;
    default:
      return false;
  }
}
}  // namespace

// Works in two modes. With a name it reads the cache only and never calls the service; with an
// empty name it fetches the company's settings and stores them in the cache. The empty-name call
// therefore has to come first, or named settings read as empty.
void GetSysInfoValue(const AnsiString& name, const Variant& counterService, const AnsiString& companyID,
                     AnsiString& value, TStrings* cache) {
  if (!name.empty()) {
    try {
      value = cache ? cache->Values(name) : AnsiString();
    } catch (const std::exception&) {
      value.clear();
    }
    return;
  }
  value.clear();
  if (counterService.IsEmpty()) return;
  const Variant answer = counterService.Call("GetSysInfo", {Variant(companyID)});
  // The answer is a two-row table: At(0, i) holds a setting's name and At(1, i) its value, with
  // the second dimension running over the settings.
  if (answer.IsEmpty() || !answer.IsArray() || !cache) return;
  // Writing an empty value removes the line, so a setting emptied later reads as empty.
  for (int i = answer.LowBound(2); i <= answer.HighBound(2); ++i)
    cache->SetValues(answer.At(0, i).AsString(), answer.At(1, i).AsString());
}

// A failed read counts as an empty setting, so it too can fall back to a built-in caption.
void TfrmBaseGene::GetSysInfo(const AnsiString& name, AnsiString& value) {
  try {
    GetSysInfoValue(name, CounterService, CompanyID, value, SysInfoCache);
  } catch (const std::exception&) {
    value.clear();
  }
  // Edition 7 has no built-in captions: an empty setting reads as empty.
  if (!Edition7 && value.empty()) {
    const AnsiString upper = UpperCase(name);
    for (const TCategoryCaption& caption : CategoryCaptions)
      if (upper == caption.Name) {
        // For example, an empty "sys008" gives "Inv.Cate.2" under code page 437 and the Chinese
        // caption under any other. The return skips the conversion below, which applies to stored
        // values.
        value = QxConverter->UICodePage == "437" ? caption.English : caption.Chinese;
        return;
      }
  }
  if (Translated) value = QxConverter->ConvertDataString(Variant(value)).AsString();
}

// Parameters go back to the data's encoding before the call, and the answer is converted for
// display afterwards when Translated is set. A missing service or a failed call counts as not
// found.
bool TfrmBaseGene::ValidatorQuery(const AnsiString& table, const AnsiString& key, bool useQueryData, Variant& answer,
                                  Variant params) {
  params = QxConverter->RecoverDataString(params);
  bool found = false;
  if (!ValidatorService.IsEmpty()) {
    try {
      // These settings have their own try block, so a service that rejects one still gets the
      // query.
      ValidatorService.Set("ProductID", Variant(ProductID));
      ValidatorService.Set("BaseLimited", Variant(BaseLimited));
    } catch (const std::exception&) {
    }
    try {
      found = ValidatorService
                  .Call(useQueryData ? "QueryData" : "CheckValue",
                        {Variant(table), Variant(key), Variant(CompanyDB), params, Variant::ByRef(answer)})
                  .AsBoolean();
    } catch (const std::exception&) {
      found = false;
    }
  }
  if (Translated) answer = QxConverter->ConvertDataString(answer);
  return found;
}

// Returns true without touching result while the cancel control has focus, so leaving the form is
// not held up by a look-up. A failed query also leaves result as it was.
bool TfrmBaseGene::LookupValue(const Variant& table, const Variant& key, const Variant& params,
                               const AnsiString& errorType, int index, Variant& result) {
  if (CancelHasFocus()) return true;
  AnsiString code;
  bool answered = true;
  Variant answer;
  // Empty or null parameters skip the query and count as answered with an empty result. Index -2
  // selects QueryData instead of CheckValue.
  if (!params.IsEmpty() && !params.IsNull() &&
      !ValidatorQuery(table.AsString(), key.AsString(), index == -2, answer, params)) {
    AnsiString noRow;
    GetMessageText("I", "000008", noRow);
    if (errorType == "E")
      code = "E;000001;" + noRow;
    else if (errorType == "W")
      code = "W;000004;" + noRow;
    answered = false;
  } else {
    result = Variant();
    if (!answer.IsEmpty() && !answer.IsNull()) {
      // With bounds 0 to 2, index 1 picks one element, while -2 or 3 hands back the whole array.
      const bool whole = !answer.IsArray() || index < answer.LowBound() || index > answer.HighBound();
      result = whole ? answer : answer[index];
    }
  }
  ShowMessageCode(code);
  return answered;
}

// Unlike the settings and validator calls, an error from the service reaches the caller here, with
// result already cleared.
void TfrmBaseGene::GetCounter(const AnsiString& name, const Variant& params, Variant& result) {
  result = Variant();
  if (!CounterService.IsEmpty())
    result = CounterService.Call(
        "GetCounter", {Variant(UpperCase(name)), params, VarArrayOf({Variant(CompanyID), Variant(CompanyDB)})});
  if (Translated) result = QxConverter->ConvertDataString(result);
}

void TfrmBaseGene::ShowPhrase(TComponent* control) {
  AnsiString text;
  if (!F2WindowService.IsEmpty())
    text = F2WindowService
               .Call("GetPhrase", {Variant(UserID), Variant(CompanyDB), Variant(static_cast<int32_t>(Handle()))})
               .AsString();
  if (Translated) text = QxConverter->ConvertDataString(Variant(text)).AsString();
  // An empty phrase leaves the control's present text alone.
  if (auto* target = As<TControl>(control); target && !text.empty()) target->SetText(text);
}

void TfrmBaseGene::ParseUserRights(const Variant& powerData) {
  // A record that is missing or shorter than expected grants nothing.
  RightsFlags.clear();
  BaseLimited.clear();
  if (powerData.IsArray() && powerData.HighBound() >= 1) {
    AnsiString items = powerData[1].AsString();
    // The fourth comma-separated item holds the flags: "Y,Y,Y,YYYYYYNY" gives "YYYYYYNY", so
    // RightsFlag7 is false and RightsFlag8 true. With fewer than four items RightsFlags stays
    // empty.
    for (int i = 1; i <= 4 && !items.empty(); ++i) {
      const AnsiString item = CutToken(items, ",");
      if (i == 4) RightsFlags = item;
    }
    if (powerData.HighBound() >= 5) BaseLimited = BLVariantToWideString(powerData[4].AsString(), powerData[5]);
  }
  // Only a capital N refuses a right, but a string too short to reach the position refuses it as
  // well.
  RightsFlag7 = RightsFlags.size() >= 7 && RightsFlags[6] != 'N';
  RightsFlag8 = RightsFlags.size() >= 8 && RightsFlags[7] != 'N';
  ApplyRights();
}

void TfrmBaseGene::ConvertUIString(const Variant& value, Variant& result) {
  result = QxConverter->ConvertUIString(value);
}

void TfrmBaseGene::ConvertDataString(const Variant& value, Variant& result) {
  result = QxConverter->ConvertDataString(value);
}

void TfrmBaseGene::StrTransCode(uint8_t changeType, const Variant& value, Variant& result) {
  result = QxConverter->StrTransCode(changeType, value);
}

// Labels are converted in place, so a second call would convert them again. Controls are enabled
// again on both the normal and the exception path, to keep the disable calls balanced.
void TfrmBaseGene::TranslateDataSets() {
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* dataSet = As<TwwClientDataSet>(Components(i));
    if (!dataSet) continue;
    dataSet->DisableControls();
    try {
      for (int f = 0; f < dataSet->FieldCount(); ++f) {
        TField* field = dataSet->Fields()->Fields(f);
        field->SetDisplayLabel(QxConverter->ConvertUIString(Variant(field->DisplayLabel())).AsString());
        if (!IsTextField(field)) continue;
        // A handler that is already assigned is kept, and that field then bypasses the conversion
        // in this direction.
        if (!field->OnGetText) field->OnGetText = TFieldGetTextEvent::Bind<&TfrmBaseGene::FieldGetText>(this);
        if (!field->OnSetText) field->OnSetText = TFieldSetTextEvent::Bind<&TfrmBaseGene::FieldSetText>(this);
      }
    } catch (...) {
      dataSet->EnableControls();
      throw;
    }
    dataSet->EnableControls();
  }
}

void TfrmBaseGene::FieldGetText(TField* sender, AnsiString& text, bool) {
  text = QxConverter->ConvertUIString(Variant(sender->AsString())).AsString();
}

// Reverses FieldGetText, so the data set keeps the stored encoding while the user sees and edits
// converted text.
void TfrmBaseGene::FieldSetText(TField* sender, const AnsiString& text) {
  sender->SetAsString(QxConverter->RecoverUIString(Variant(text)).AsString());
}
