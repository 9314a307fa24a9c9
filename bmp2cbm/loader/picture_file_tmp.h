// Loading a picture file of any kind that is read (picture_decode.h).
#pragma once

#include <string>

#include "bmp2cbm/base/image.h"
#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

// Reads the file at path, in growing steps only while the decoder lacks
// bytes and never past max_picture_extent(), and decodes it.
LoadStatus load_picture(const std::string& path, IndexedImage& image);

}  // namespace bmp2cbm
