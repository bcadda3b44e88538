#pragma once
// What every unit of the data layer shares: the field types, which are also
// the kind numbers of a data packet's field definitions, and the error the
// data sets raise.
#include <cstdint>

#include "platform/runtime/Exceptions.h"

class EDatabaseError : public Exception {
  using Exception::Exception;
};

// The values keep the numbers the client-dataset framework gives them, so a
// packet's kind maps to a field type one to one.
enum TFieldType : uint8_t {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
};

// Field types that hold the same kind of value share a family (ftString,
// ftInteger, ftFloat, ftBlob; any other type is its own), so that a
// persistent field of one binds to a column of another (a TStringField to a
// wide text column).
TFieldType FieldTypeFamily(TFieldType type);
