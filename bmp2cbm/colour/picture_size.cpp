#include "bmp2cbm/colour/picture_size.h"

#include <algorithm>
#include <cmath>

#include "bmp2cbm/colour/decimal_text_internal.h"

namespace bmp2cbm {

namespace {

std::uint64_t area(std::uint64_t width, std::uint64_t height) { return width * height; }

bool fits(std::uint64_t width, std::uint64_t height)
{
    return width <= 65535 && height <= 65535 && area(width, height) <= max_fitting_pixels;
}

std::string with_thousands(std::uint64_t value)
{
    const std::string digits = decimal_text(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return text;
}

std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

// round(longer x shorter / longest), halves up, and at least 1.
std::uint64_t shorter_for(std::uint64_t longer, std::uint64_t source_longer, std::uint64_t source_shorter)
{
    return std::max<std::uint64_t>(1, (2 * longer * source_shorter + source_longer) / (2 * source_longer));
}

}  // namespace

bool fits_cbm(PictureSize size) { return fits(size.width, size.height); }

std::string too_large_text(PictureSize size)
{
    return "too large: " + decimal_text(size.width) + "x" + decimal_text(size.height) + " = " +
           with_thousands(area(size.width, size.height)) + " pixels, at most " + with_thousands(max_fitting_pixels) +
           " fit";
}

PictureSize filtered_fit_size(PictureSize size)
{
    if (fits_cbm(size) || size.width == 0 || size.height == 0) {
        return size;
    }
    const bool wide = size.width >= size.height;
    const std::uint64_t source_longer = wide ? size.width : size.height;
    const std::uint64_t source_shorter = wide ? size.height : size.width;
    // S' grows with L', so the first L' from the top that fits is the
    // largest. Rounding S' down lets L' pass the exact scale's longer side,
    // so the search starts at the largest side there is.
    std::uint64_t longer = std::min<std::uint64_t>(source_longer, 65535);
    while (longer > 1 && !fits(longer, shorter_for(longer, source_longer, source_shorter))) {
        --longer;
    }
    const auto shorter = static_cast<std::uint32_t>(shorter_for(longer, source_longer, source_shorter));
    const auto l = static_cast<std::uint32_t>(longer);
    return wide ? PictureSize{l, shorter} : PictureSize{shorter, l};
}

std::uint32_t pixel_fit_factor(PictureSize size)
{
    // ceil(w/k) x ceil(h/k) >= w x h / k^2, so no k below sqrt(w x h / 65,535) fits.
    const double lower = std::sqrt(double(area(size.width, size.height)) / max_fitting_pixels);
    std::uint64_t k = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(lower));
    while (!fits(ceil_div(size.width, k), ceil_div(size.height, k))) {
        ++k;
    }
    return static_cast<std::uint32_t>(k);
}

}  // namespace bmp2cbm
