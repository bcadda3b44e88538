#pragma once
// The image file formats the system reads, decoded into bitmaps, and the two
// it writes (BMP and PNG). Every reader checks the sizes a file states
// against its length, so a damaged file raises EInvalidGraphic and never
// reads beyond its bytes.
#include "platform/runtime/Strings.h"

class TBitmap;
typedef struct _cairo_surface cairo_surface_t;

enum TImageFileKind { ifUnknown, ifBMP, ifJPEG, ifGIF, ifPNG };

// By the file's first bytes.
TImageFileKind ImageFileKindOf(const AnsiString& bytes);

// 1-bit files keep their two colours, 16- and 32-bit files their format;
// 4- and 8-bit files become 24 bits.
void ReadBMP(const AnsiString& bytes, TBitmap& bitmap);
AnsiString WriteBMP(const TBitmap& bitmap);
void ReadJPEG(const AnsiString& bytes, TBitmap& bitmap);
// The first image, on the logical screen's size; a transparent index makes
// the bitmap transparent with that colour.
void ReadGIF(const AnsiString& bytes, TBitmap& bitmap);
// Transparent pixels are laid over white.
void ReadPNG(const AnsiString& bytes, TBitmap& bitmap);
bool WritePNG(cairo_surface_t* surface, AnsiString& bytes);
