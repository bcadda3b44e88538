/*
 * Builds the single-Variant form of a query result and takes it apart again. The building side
 * nests fields and rows into arrays without looking into the rows. The reading side runs the same
 * shape test at the start of each call, so a Variant of another shape raises EVariantError before
 * it is indexed.
 */
#include "peers/appserver/DataPacket.h"

#include "platform/runtime/Exceptions.h"

namespace {

// A count of 0 gives the bounds 0..-1, an empty array, so a packet without fields still has an
// array at [1].
Variant ArrayOfSize(size_t count) { return Variant::CreateArray({{0, static_cast<int>(count) - 1}}); }

// The mask drops the array flag and leaves the element type, so a byte array, the form of a blob,
// fails here, as does an array that starts at 1.
bool IsVariantArray(const Variant& value) {
  return value.IsArray() && value.DimCount() == 1 && value.LowBound() == 0 &&
         (value.Deref().VarType() & varTypeMask) == varVariant;
}

[[noreturn]] void NotAPacket() { throw EVariantError("The value is no data packet"); }

}  // namespace

Variant PacketDefinitions(const std::vector<TPacketField>& fields) {
  Variant definitions = ArrayOfSize(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const TPacketField& field = fields[i];
    definitions[static_cast<int>(i)] =
        VarArrayOf({Variant(field.Name), Variant(static_cast<int32_t>(field.Kind)), Variant(field.Size),
                    Variant(field.Precision), Variant(field.Scale)});
  }
  return definitions;
}

Variant MakeDataPacket(const std::vector<TPacketField>& fields, std::vector<Variant> rows) {
  std::vector<Variant> parts;
  parts.reserve(3);
  parts.push_back(Variant(DataPacketVersion));
  parts.push_back(PacketDefinitions(fields));
  parts.push_back(Variant::ArrayOf(std::move(rows)));
  return Variant::ArrayOf(std::move(parts));
}

bool IsDataPacket(const Variant& packet) {
  if (!IsVariantArray(packet) || packet.HighBound() != 2) return false;
  const Variant& version = packet[0].Deref();
  // The type is tested first, so a version held as text is refused rather than converted.
  if (version.VarType() != varInteger || version.AsInteger() != DataPacketVersion) return false;
  return IsVariantArray(packet[1].Deref()) && IsVariantArray(packet[2].Deref());
}

std::vector<TPacketField> PacketFields(const Variant& packet) {
  if (!IsDataPacket(packet)) NotAPacket();
  const Variant& definitions = packet[1].Deref();
  std::vector<TPacketField> fields;
  // Without fields HighBound is -1, so the loop is skipped and the list stays empty.
  for (int i = 0; i <= definitions.HighBound(); ++i) {
    const Variant& definition = definitions[i].Deref();
    if (!IsVariantArray(definition) || definition.HighBound() != 4) NotAPacket();
    TPacketField field;
    field.Name = definition[0].AsWideString();
    field.Kind = static_cast<TPacketFieldKind>(definition[1].AsInteger());
    field.Size = definition[2].AsInteger();
    field.Precision = definition[3].AsInteger();
    field.Scale = definition[4].AsInteger();
    fields.push_back(std::move(field));
  }
  return fields;
}

int PacketRowCount(const Variant& packet) {
  if (!IsDataPacket(packet)) NotAPacket();
  return packet[2].Deref().HighBound() + 1;
}

// The reference points into the packet, which must outlive its use.
const Variant& PacketRow(const Variant& packet, int index) {
  if (!IsDataPacket(packet)) NotAPacket();
  return packet[2].Deref()[index].Deref();
}
