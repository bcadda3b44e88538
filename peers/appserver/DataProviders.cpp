/*
 * Answers a client's data requests, either as a finished packet or as one encoded while the rows
 * are read. Both ways go through ReadRecords, which checks the sign-in, settles the statement and
 * its parameters and sends the rows through a pipeline into the caller's sink. DataRequest stores
 * a statement per provider for later reads, and PrepareSchemes sets the two values that the scheme
 * provider filters by.
 */
#include "peers/appserver/DataProviders.h"

#include "peers/appserver/PacketStream.h"
#include "peers/appserver/RowPipeline.h"
#include "peers/appserver/ServerText.h"
#include "platform/runtime/StrUtils.h"

namespace {

constexpr const char* SchemeProvider = "PVDCONSAVE";

const std::vector<AnsiString>& Names() {
  static const std::vector<AnsiString> names{"pvdMain",   "pvdTemp",   "pvdConSave", "Provider1",
                                             "Provider2", "Provider3", "Provider4",  "Provider5",
                                             "Provider6", "Provider7", "Provider8",  "Provider9"};
  return names;
}

}  // namespace

Variant PacketOf(TRowSet rows) { return MakeDataPacket(PacketFieldsOf(rows.Columns), std::move(rows.Rows)); }

// The caller passes the name in upper case. The scheme provider is in Names(), so that it is
// listed, and must therefore be turned away before the search.
bool TDataProviders::IsQueryProvider(const AnsiString& upperName) {
  if (upperName == SchemeProvider) return false;
  for (const AnsiString& name : Names())
    if (UpperCase(name) == upperName) return true;
  return false;
}

Variant TDataProviders::ProviderNames() const {
  std::vector<Variant> names;
  for (const AnsiString& name : Names()) names.push_back(WideVariant(name));
  return VarArrayOf(names);
}

void TDataProviders::DataRequest(const AnsiString& provider, const Variant& data) {
  session_.RequireSignedIn();
  AnsiString name = UpperCase(provider);
  if (!IsQueryProvider(name)) throw EOleError("Provider " + provider + " takes no statement");
  const Variant& value = data.Deref();
  TCommand command;
  // Elements are addressed from LowBound, so an array 1..2 has its text at 1 and its parameters at
  // 2. A one-element array leaves the parameters empty.
  if (value.IsArray() && value.DimCount() == 1 && value.HighBound() >= value.LowBound()) {
    command.Sql = Utf8Of(value[value.LowBound()]);
    if (value.HighBound() > value.LowBound()) command.Params = value[value.LowBound() + 1].Deref();
  } else {
    command.Sql = Utf8Of(value);
  }
  // The whole command is replaced, so a request without parameters also drops those of the request
  // before it.
  commands_[name] = command;
}

Variant TDataProviders::GetRecords(const AnsiString& provider, int count, const AnsiString& commandText,
                                   const Variant& params, int& recordsOut) {
  TRowCollector collector;
  TRowPipeline pipeline(collector);
  ReadRecords(provider, count, commandText, params, pipeline);
  pipeline.Finish();
  TRowSet rows = collector.Finish();
  // Counted before the rows are moved into the packet.
  recordsOut = static_cast<int>(rows.Rows.size());
  return PacketOf(std::move(rows));
}

void TDataProviders::EncodeRecords(const AnsiString& provider, int count, const AnsiString& commandText,
                                   const Variant& params, TWireWriter& out, int& recordsOut,
                                   const TRowsSender& sendAhead) {
  TPacketEncoder encoder(out, sendAhead);
  TRowPipeline pipeline(encoder);
  ReadRecords(provider, count, commandText, params, pipeline);
  pipeline.Finish();
  encoder.Finish();
  recordsOut = encoder.RowCount();
}

void TDataProviders::ReadRecords(const AnsiString& provider, int count, const AnsiString& commandText,
                                 const Variant& params, TRowSink& sink) {
  session_.RequireSignedIn();
  AnsiString name = UpperCase(provider);
  if (name == SchemeProvider) {
    if (!Trim(commandText).empty()) throw EOleError("Provider " + provider + " takes no statement");
    std::vector<Variant> values;
    // Without prepared schemes the list stays empty, matching the statement below, which then has
    // no placeholders; its WHERE 1 = 0 still yields the columns.
    if (schemesPrepared_) values = {WideVariant(schemeUser_), WideVariant(schemeProgram_)};
    session_.QueryInto("SELECT NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE FROM CONSCHEME " +
                           AnsiString(schemesPrepared_ ? "WHERE CREATOR = ? AND PROGRAMME = ?" : "WHERE 1 = 0") +
                           " ORDER BY NCONDITION",
                       values, count, sink);
  } else {
    if (!IsQueryProvider(name)) throw EOleError("Unknown provider " + provider);
    auto stored = commands_.find(name);
    // The call's own text wins for this read only; the stored command is left as it is.
    AnsiString sql =
        Trim(commandText).empty() ? (stored == commands_.end() ? AnsiString() : stored->second.Sql) : commandText;
    if (Trim(sql).empty()) throw EOleError("Provider " + provider + " has no statement");
    // Stored parameters serve when the call passes an empty Variant.
    const Variant& values = params.Deref().IsEmpty() && stored != commands_.end() ? stored->second.Params : params;
    session_.QueryClientInto(sql, values, count, sink);
  }
}

void TDataProviders::PrepareSchemes(const AnsiString& userId, const AnsiString& programCode) {
  schemeUser_ = userId;
  schemeProgram_ = programCode;
  schemesPrepared_ = true;
}
