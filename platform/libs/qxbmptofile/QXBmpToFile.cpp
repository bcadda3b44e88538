/*
 * Checks the arguments, converts the bitmap to RGB, encodes it in memory and writes the file in
 * one go. BMPToFile guards the boundary and Convert does the work, so a bad argument or a failed
 * encoding leaves the disk untouched.
 */
#include "platform/libs/qxbmptofile/QXBmpToFile.h"

#include <cstring>
#include <string>

#include "platform/libs/qxbmptofile/GifEncoder.h"
#include "platform/libs/qxbmptofile/JpegEncoder.h"
#include "platform/libs/qxbmptofile/RGBImage.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/Graphics.h"

namespace {

int Convert(TBitmap& bitmap, int pictureType, char* fileName, int size) {
  const char* extension = pictureType == 1 ? ".jpg" : pictureType == 2 ? ".gif" : nullptr;
  if (!extension) return btfUnknownType;
  const void* end = std::memchr(fileName, '\0', static_cast<size_t>(size));
  if (!end) return btfBadArgument;
  std::string name = std::string(fileName, static_cast<const char*>(end) - fileName) + extension;
  // Equality fails too, as the terminator needs a byte: with size 12, a name of 11 characters fits
  // and one of 12 does not.
  if (name.size() >= static_cast<size_t>(size)) return btfNameTooLong;
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return btfBadArgument;

  TRGBImage image = RGBImageOf(bitmap);
  std::string bytes;
  if (!(pictureType == 1 ? EncodeJpeg(image, bytes) : EncodeGif(image, bytes))) return btfEncodeFailed;
  if (!WriteFileBytes(name, bytes)) {
    DeleteFile(name);
    return btfWriteFailed;
  }
  // The caller's buffer changes only after the file is written.
  std::memcpy(fileName, name.c_str(), name.size() + 1);
  return btfOK;
}

}  // namespace

extern "C" int BMPToFile(HBITMAP bitmap, int pictureType, char* fileName, int size) {
  if (!bitmap || !fileName || size <= 0) return btfBadArgument;
  // Nothing may unwind into the caller, which loaded us by name.
  try {
    return Convert(*bitmap, pictureType, fileName, size);
  } catch (...) {
    return btfEncodeFailed;
  }
}
