/*
 * Turns a data packet into the columns and records of the base data set, and back. InternalOpen
 * takes the packet handed in through SetData, or else fetches one from the server object, and
 * LoadPacket checks its shape while storing columns first and rows second. The index order is only
 * noted during the open; the base class sorts once InternalOpen has returned. Data builds a packet
 * of the same shape, so its result can be given to SetData of another data set.
 */
#include "platform/data/ClientDataSet.h"

#include "platform/data/RemoteServer.h"
#include "platform/runtime/CodePage.h"

KR_IMPLEMENT_CLASS(TClientDataSet)

namespace {

constexpr int32_t PacketVersion = 1;

bool IsList(const Variant& value) { return value.IsArray() && value.DimCount() == 1; }

[[noreturn]] void Unreadable(const AnsiString& dataSet, const char* why) {
  throw EDatabaseError(dataSet + ": The data packet is not readable: " + why);
}

Variant ListOf(std::vector<Variant> items) {
  // For no items the bounds are 0 to -1, so LoadPacket's loops over such a list run zero times.
  Variant list = Variant::CreateArray({{0, static_cast<int>(items.size()) - 1}});
  for (size_t i = 0; i < items.size(); ++i) list[static_cast<int>(i)] = std::move(items[i]);
  return list;
}

// A value as a packet carries it: texts wide, whatever the field stored.
Variant PacketValue(const Variant& value, TFieldType type) {
  if (value.IsNull() || value.IsArray() || FieldTypeFamily(type) != ftString) return value;
  return value.VarType() == varOleStr ? value : Variant(value.AsWideString());
}

}  // namespace

TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner), params_(std::make_unique<TParams>()) {}

TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::SetRemoteServer(TCustomRemoteServer* server) {
  if (server == remoteServer_) return;
  // The free notification is what lets Notification clear the pointer when the server goes;
  // without it Server would call through a dangling pointer.
  if (remoteServer_) remoteServer_->RemoveFreeNotification(this);
  remoteServer_ = server;
  if (remoteServer_) remoteServer_->FreeNotification(this);
}

void TClientDataSet::Notification(TComponent* component, TOperation operation) {
  TDataSet::Notification(component, operation);
  if (operation == opRemove && component == remoteServer_) remoteServer_ = nullptr;
}

std::vector<int> TClientDataSet::IndexColumns() const { return ColumnsOf(indexFieldNames_); }

// While closed, the names are only stored and are first checked by the next open. While open, they
// are resolved and the records sorted at once, and an unknown name brings back the previous names
// before the exception goes on.
void TClientDataSet::SetIndexFieldNames(const AnsiString& names) {
  if (Active()) {
    AnsiString previous = indexFieldNames_;
    indexFieldNames_ = names;
    try {
      SetOrder(IndexColumns(), false);
    } catch (...) {
      indexFieldNames_ = previous;
      throw;
    }
    return;
  }
  indexFieldNames_ = names;
}

bool TClientDataSet::FindKey(const std::vector<Variant>& keyValues) {
  CheckActive();
  if (OrderColumnCount() == 0) throw EDatabaseError(Name() + ": No index currently active");
  return SeekOrdered(keyValues);
}

Variant TClientDataSet::Server() const {
  if (ProviderName.empty()) throw EDatabaseError(Name() + ": Missing data provider or data packet");
  if (!remoteServer_) throw EDatabaseError(Name() + ": Missing remote server");
  return remoteServer_->GetServer();
}

Variant TClientDataSet::DataRequest(const Variant& data) {
  return Server().Call("AS_DataRequest", {Variant(ProviderName), data});
}

void TClientDataSet::InternalOpen() {
  Variant packet;
  if (!pendingPacket_.IsEmpty()) {
    // Emptied before loading, so one packet serves one open and the next open asks the provider
    // again.
    packet = std::move(pendingPacket_);
    pendingPacket_ = Variant();
  } else {
    Variant server = Server();
    // These are named locals because the call passes references to them, which must stay valid
    // until it returns.
    Variant recordsOut(int32_t{0}), params = params_->ToVariant(), ownerData;
    packet = server.Call("AS_GetRecords",
                         {Variant(ProviderName), Variant(int32_t{-1}), Variant::ByRef(recordsOut), Variant(int32_t{0}),
                          Variant(CommandText), Variant::ByRef(params), Variant::ByRef(ownerData)});
  }
  LoadPacket(std::move(packet));
  SetOrder(IndexColumns(), false);
}

// A bad packet can raise after the columns and some rows are already stored; DoOpen then clears
// them through DoClose.
void TClientDataSet::LoadPacket(Variant packet) {
  if (!IsList(packet) || packet.HighBound() - packet.LowBound() != 2) Unreadable(Name(), "it is no array of three");
  // A difference of 2 between the bounds means three elements, whatever the lower bound is: 0 to 2
  // and 1 to 3 both pass.
  const int base = packet.LowBound();
  const Variant& version = packet[base].Deref();
  if (version.IsNull() || version.IsEmpty() || version.AsInteger() != PacketVersion)
    Unreadable(Name(), "unknown version");
  const Variant& definitions = packet[base + 1].Deref();
  if (!IsList(definitions)) Unreadable(Name(), "no field definitions");
  std::vector<TDataColumn> columns;
  for (int i = definitions.LowBound(); i <= definitions.HighBound(); ++i) {
    const Variant& definition = definitions[i].Deref();
    if (!IsList(definition) || definition.HighBound() - definition.LowBound() != 4)
      Unreadable(Name(), "a field definition is no array of five");
    const int at = definition.LowBound();
    int32_t kind = definition[at + 1].AsInteger();
    // Tested before the cast, because TFieldType has eight bits: 257 would otherwise turn into 1,
    // which is ftString.
    if (kind < ftUnknown || kind > ftLargeint) Unreadable(Name(), "a field is of an unknown kind");
    columns.push_back(TDataColumn{definition[at].AsString(), static_cast<TFieldType>(kind),
                                  definition[at + 2].AsInteger(), definition[at + 3].AsInteger(),
                                  definition[at + 4].AsInteger()});
  }
  const size_t width = columns.size();
  // Has to come before the first AddRecord, which fits each row to the number of columns.
  SetColumns(std::move(columns));
  Variant& rows = packet[base + 2].Deref();
  if (!IsList(rows)) Unreadable(Name(), "no rows");
  for (int r = rows.LowBound(); r <= rows.HighBound(); ++r) {
    Variant& row = rows[r].Deref();
    if (!IsList(row) || static_cast<size_t>(row.HighBound() - row.LowBound() + 1) != width)
      Unreadable(Name(), "a row does not hold one value per field");
    std::vector<Variant> values;
    values.reserve(width);
    for (int c = row.LowBound(); c <= row.HighBound(); ++c) values.push_back(std::move(row[c].Deref()));
    AddRecord(std::move(values));
  }
}

Variant TClientDataSet::Data() const {
  if (!Active()) return Variant::Null();
  std::vector<Variant> definitions;
  for (const TDataColumn& column : Columns())
    definitions.push_back(VarArrayOf({Variant(AnsiToWide(column.Name)), Variant(static_cast<int32_t>(column.DataType)),
                                      Variant(column.Size), Variant(column.Precision), Variant(column.Scale)}));
  std::vector<Variant> rows;
  rows.reserve(static_cast<size_t>(StoredRecordCount()));
  for (int r = 0; r < StoredRecordCount(); ++r) {
    const std::vector<Variant>& values = StoredRecord(r);
    std::vector<Variant> row;
    row.reserve(values.size());
    // The column's type decides, not the value's, so memo texts are widened too: their family is
    // ftString.
    for (size_t c = 0; c < values.size(); ++c) row.push_back(PacketValue(values[c], Columns()[c].DataType));
    rows.push_back(ListOf(std::move(row)));
  }
  return ListOf({Variant(PacketVersion), ListOf(std::move(definitions)), ListOf(std::move(rows))});
}

void TClientDataSet::SetData(const Variant& packet) {
  Close();
  const Variant& value = packet.Deref();
  if (value.IsNull() || value.IsEmpty()) return;
  pendingPacket_ = value;
  try {
    Open();
  } catch (...) {
    // InternalOpen empties pendingPacket_ itself; this covers an open that fails before getting
    // there, so that a later open does not load the packet left behind.
    pendingPacket_ = Variant();
    throw;
  }
}
