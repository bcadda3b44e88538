/*
 * Turns an RGB image into a palette and one index per pixel, then has giflib compress these into a
 * string. EncodeGif tries IndexExactly first and falls back on Quantise when the colours do not
 * fit in 256 entries. Write takes the result of either one, and AppendToString collects the bytes
 * giflib produces.
 */
#include "platform/libs/qxbmptofile/GifEncoder.h"

#include <gif_lib.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/libs/qxbmptofile/RGBImage.h"

namespace {

constexpr int MaxColours = 256;

struct TIndexedImage {
  std::vector<GifColorType> Palette;
  std::vector<GifByteType> Indices;
};

// Packs a colour as 0xRRGGBB, so 255, 128, 0 becomes 0xFF8000 and different colours never share a
// key.
uint32_t KeyOf(const uint8_t* rgb) { return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2]; }

// Most pages are a handful of colours: those keep them exactly.
bool IndexExactly(const TRGBImage& image, TIndexedImage& indexed) {
  std::unordered_map<uint32_t, GifByteType> indexOf;
  const size_t count = static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height);
  indexed.Indices.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* rgb = &image.Pixels[i * 3];
    // The palette's present size is the index a new colour will get. At 256 the cast wraps to 0,
    // but the check below returns before that index is used.
    auto [slot, added] = indexOf.try_emplace(KeyOf(rgb), static_cast<GifByteType>(indexed.Palette.size()));
    if (added) {
      if (indexed.Palette.size() == MaxColours) return false;
      indexed.Palette.push_back(GifColorType{rgb[0], rgb[1], rgb[2]});
    }
    indexed.Indices[i] = slot->second;
  }
  return true;
}

// giflib's quantiser wants the three channels as separate planes, so the interleaved pixels are
// split first.
bool Quantise(const TRGBImage& image, TIndexedImage& indexed) {
  const size_t count = static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height);
  std::vector<GifByteType> red(count), green(count), blue(count);
  for (size_t i = 0; i < count; ++i) {
    red[i] = image.Pixels[i * 3];
    green[i] = image.Pixels[i * 3 + 1];
    blue[i] = image.Pixels[i * 3 + 2];
  }
  // Goes in as the number of colours allowed and comes back as the number used, to which the
  // palette is then cut.
  int size = MaxColours;
  indexed.Palette.assign(MaxColours, GifColorType{0, 0, 0});
  indexed.Indices.assign(count, 0);
  if (GifQuantizeBuffer(static_cast<unsigned>(image.Width), static_cast<unsigned>(image.Height), &size, red.data(),
                        green.data(), blue.data(), indexed.Indices.data(), indexed.Palette.data()) != GIF_OK)
    return false;
  indexed.Palette.resize(static_cast<size_t>(size));
  return true;
}

// giflib takes a count other than length as a failed write.
int AppendToString(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  return length;
}

bool Write(const TRGBImage& image, const TIndexedImage& indexed, std::string& bytes) {
  // A GIF colour table holds a power of two entries, at least two.
  int bits = GifBitSize(static_cast<int>(indexed.Palette.size()));
  if (bits < 1) bits = 1;
  std::vector<GifColorType> table(indexed.Palette);
  // Five colours need 3 bits, so the table is padded with black to 8 entries; GifMakeMapObject
  // refuses a size that is no power of two.
  table.resize(size_t{1} << bits, GifColorType{0, 0, 0});
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(table.size()), table.data());
  if (!map) return false;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendToString, &error);
  if (!gif) {
    GifFreeMapObject(map);
    return false;
  }
  bool written = EGifPutScreenDesc(gif, image.Width, image.Height, bits, 0, map) == GIF_OK &&
                 EGifPutImageDesc(gif, 0, 0, image.Width, image.Height, false, nullptr) == GIF_OK;
  for (int y = 0; written && y < image.Height; ++y)
    written = EGifPutLine(gif, const_cast<GifByteType*>(&indexed.Indices[static_cast<size_t>(y) * image.Width]),
                          image.Width) == GIF_OK;
  // The close stands first in the condition so that it also runs after a failed line: it writes
  // the trailer and frees gif.
  written = EGifCloseFile(gif, &error) == GIF_OK && written;
  GifFreeMapObject(map);
  return written;
}

}  // namespace

bool EncodeGif(const TRGBImage& image, std::string& bytes) {
  bytes.clear();
  // GIF stores width and height in 16 bits each.
  if (image.Width <= 0 || image.Height <= 0 || image.Width > 0xFFFF || image.Height > 0xFFFF) return false;
  TIndexedImage indexed;
  if (!IndexExactly(image, indexed)) {
    // IndexExactly gives up with a half-filled palette, which must not reach Quantise.
    indexed = TIndexedImage{};
    if (!Quantise(image, indexed)) return false;
  }
  if (Write(image, indexed, bytes)) return true;
  bytes.clear();
  return false;
}
