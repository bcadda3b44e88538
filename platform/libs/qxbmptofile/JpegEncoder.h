#pragma once
// JPG through libjpeg-turbo, baseline at quality 90, into memory.
#include <string>

struct TRGBImage;

// False when libjpeg refuses the image; bytes is then left empty.
bool EncodeJpeg(const TRGBImage& image, std::string& bytes);
