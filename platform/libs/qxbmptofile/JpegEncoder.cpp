/*
 * Compresses an RGB image with libjpeg into a memory buffer and copies that into the caller's
 * string. A libjpeg error jumps from TrapError back to the setjmp in EncodeJpeg, which cleans up
 * and answers false.
 */
#include "platform/libs/qxbmptofile/JpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "platform/libs/qxbmptofile/RGBImage.h"

namespace {

constexpr int Quality = 90;

// libjpeg reports errors by calling error_exit, which must not return; it
// jumps back to the encoder instead of ending the host process.
struct TErrorTrap {
  // Must stay the first member: TrapError casts the pointer to it back to the whole trap.
  jpeg_error_mgr Manager;
  jmp_buf Return;
};

void TrapError(j_common_ptr info) { std::longjmp(reinterpret_cast<TErrorTrap*>(info->err)->Return, 1); }

}  // namespace

bool EncodeJpeg(const TRGBImage& image, std::string& bytes) {
  bytes.clear();
  if (image.Width <= 0 || image.Height <= 0) return false;
  jpeg_compress_struct info;
  TErrorTrap trap;
  info.err = jpeg_std_error(&trap.Manager);
  trap.Manager.error_exit = TrapError;
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  // The jump skips destructors, so keep C++ objects that own something out of the code from here
  // to jpeg_finish_compress.
  if (setjmp(trap.Return)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &length);
  info.image_width = static_cast<JDIMENSION>(image.Width);
  info.image_height = static_cast<JDIMENSION>(image.Height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Has to follow jpeg_set_defaults, which would otherwise reset the quality.
  jpeg_set_quality(&info, Quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t stride = static_cast<size_t>(image.Width) * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&image.Pixels[info.next_scanline * stride]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer came from malloc inside libjpeg and outlives the destroy call; its final address
  // and length are set by jpeg_finish_compress.
  bytes.assign(reinterpret_cast<const char*>(buffer), length);
  std::free(buffer);
  return true;
}
