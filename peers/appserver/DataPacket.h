#pragma once
// Data packets: what a provider of the application server answers to a data
// request, and what a client dataset opens. A packet is one Variant, so it
// crosses the in-process server object and the wire (platform/data/Wire.h) unchanged:
//
//   packet      = variant array [0..2]
//     [0]       = DataPacketVersion (integer)
//     [1]       = field definitions: variant array [0..F-1] (empty when F = 0),
//                 each a variant array [0..4]:
//                   [0] name (wide text, upper case, unique in the packet:
//                       a second column of the same name is "NAME_1", then
//                       "NAME_2", as a provider names them)
//                   [1] kind (integer, TPacketFieldKind)
//                   [2] size: characters for pfString, 0 otherwise
//                   [3] precision: digits of a pfFloat from a NUMERIC
//                       column, 0 otherwise
//                   [4] scale: decimals of such a pfFloat, 0 otherwise
//     [2]       = rows: variant array [0..R-1] (empty when R = 0), each row a
//                 variant array [0..F-1] of the field values in field order.
//
// Values by kind: Null for SQL NULL (an outer join without a match); else
// pfString and pfMemo wide text (varOleStr), pfInteger varInteger,
// pfLargeint varInt64, pfFloat varDouble, pfBoolean varBoolean, pfBlob a
// one-dimensional byte array (varArray | varByte).
//
// The kind numbers are those of the client dataset's field types
// (TFieldType: ftString 1, ftInteger 3, ..., ftWideString 24, ftLargeint
// 25), so a client dataset maps them one to one.
#include <cstdint>
#include <vector>

#include "platform/runtime/Variant.h"

inline constexpr int32_t DataPacketVersion = 1;

enum TPacketFieldKind : int32_t {
  pfInteger = 3,
  pfBoolean = 5,
  pfFloat = 6,
  pfBlob = 15,
  pfMemo = 16,    // long text
  pfString = 24,  // text of at most Size characters
  pfLargeint = 25,
};

struct TPacketField {
  WideString Name;
  TPacketFieldKind Kind = pfString;
  int32_t Size = 0;
  int32_t Precision = 0;
  int32_t Scale = 0;
};

// A packet of fields and rows; each row must be a variant array of as many values as fields.
Variant MakeDataPacket(const std::vector<TPacketField>& fields, std::vector<Variant> rows);
// A packet's field definitions, [1] above.
Variant PacketDefinitions(const std::vector<TPacketField>& fields);

// True for a Variant of the shape above (the rows are not walked).
bool IsDataPacket(const Variant& packet);
// Raise EVariantError for a Variant that is no packet.
std::vector<TPacketField> PacketFields(const Variant& packet);
int PacketRowCount(const Variant& packet);
// Row index (0-based) as its variant array.
const Variant& PacketRow(const Variant& packet, int index);
