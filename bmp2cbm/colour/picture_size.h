// Whether a picture fits a CBM file (at most 65,535 pixels, each side at
// most 65,535), the refusal's text with the size, and the sizes --fit-size
// scales a picture that does not fit down to.
#pragma once

#include <cstdint>
#include <string>


namespace bmp2cbm {

inline constexpr std::uint32_t max_fitting_pixels = 65535;

struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(PictureSize, PictureSize) = default;
};

bool fits_cbm(PictureSize size);

// "too large: 320x240 = 76,800 pixels, at most 65,535 fit", the count with
// thousands separated by commas.
std::string too_large_text(PictureSize size);

// The size the filter scales a picture to: the picture itself when it fits;
// else, with L its longer side and S its shorter, the largest L' <= L for
// which S' = max(1, round(L' x S / L)) (halves rounded up) gives
// L' x S' <= 65,535, both sides at most 65,535; S' then stands within half
// a pixel of the source's aspect, and no larger picture does (a size whose
// longer side is within half a pixel of the aspect has its shorter side
// within half a pixel too, so it is one of the candidates). 1920 x 1080
// gives 341 x 192; 320 x 240 gives 295 x 221.
PictureSize filtered_fit_size(PictureSize size);

// The whole factor of --fit-size=pixels: the smallest k >= 1 for which
// ceil(w / k) x ceil(h / k) fits (1 for a picture that fits).
std::uint32_t pixel_fit_factor(PictureSize size);

}  // namespace bmp2cbm
