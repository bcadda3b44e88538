#pragma once
// GIF through giflib, into memory. The palette is the image's own: the
// exact colours when there are at most 256 of them, otherwise giflib's
// median-cut quantisation of the image.
#include <string>

struct TRGBImage;

// False when giflib refuses the image; bytes is then left empty.
bool EncodeGif(const TRGBImage& image, std::string& bytes);
