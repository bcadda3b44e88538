#pragma once
// The module is built twice from the same sources: edition 9 (KROP19C.so) and
// the older edition 7 (Krop19C.so), whose objects are compiled with
// KROP_EDITION=7. Units that behave otherwise in edition 7 test Edition7.
#ifndef KROP_EDITION
#define KROP_EDITION 9
#endif

inline constexpr int Edition = KROP_EDITION;
inline constexpr bool Edition7 = KROP_EDITION == 7;
