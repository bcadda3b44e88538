#pragma once
// The entry points of the button-glyph library, as callers look them up by
// name. Glyphs are strips of 16 x 16 images on a magenta ground, which the
// bottom-left pixel makes their transparent colour.
class TBitmap;

// The highest glyph number the library holds.
using TGetMaxBmpID = int (*)();
// Loads glyph index into bitmap; false for a number the library does not hold.
using TLoadBmp = bool (*)(TBitmap* bitmap, int index);

extern "C" int GetMaxBmpID();
extern "C" bool LoadBmp(TBitmap* bitmap, int index);
