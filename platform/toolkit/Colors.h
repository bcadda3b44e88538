#pragma once
// Colours as the class library keeps them: $00BBGGRR for a plain colour, or
// clSystemColor plus the index of a system colour.
#include <cstdint>

using TColor = int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clBtnFace = clSystemColor | 15;
