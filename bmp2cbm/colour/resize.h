// Scaling a picture over 65,535 pixels down to fit a CBM file (--fit-size).
//
// The filter (fit_size_filtered) scales to filtered_fit_size (picture_size.h),
// the picture's aspect kept to a pixel, with the box filter of stb's
// resampler (libstb-dev), which averages the area of the source each pixel
// covers; alpha is premultiplied while it averages, so the colours of
// transparent pixels do not bleed into their neighbours. The components are
// averaged as they are stored. A palettized picture becomes direct colour.
//
// The whole factor (fit_size_pixels), for pixel art, keeps the top-left
// pixel of each k x k block, k = pixel_fit_factor: no colour is made that
// the picture does not hold, and a palettized picture stays palettized.
//
// A picture that fits already is copied as it is by both.
#pragma once

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// Reason::invalid_image or index_outside_table for a picture whose blocks do
// not match it, too_large for one with a side the resampler cannot take
// (over 2^31 - 1), no_memory when it runs out of memory. On failure scaled
// is left empty.
Reason fit_size_filtered(const Picture& picture, Picture& scaled);

// invalid_image or index_outside_table as above; scaled is left empty then.
Reason fit_size_pixels(const Picture& picture, Picture& scaled);

}  // namespace bmp2cbm
