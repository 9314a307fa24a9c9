// The error of a mapped picture against its source, and its PSNR
// (colour_reduce_internal.h).
#include <cmath>
#include <limits>

#include "bmp2cbm/colour/colour_grid_internal.h"

namespace bmp2cbm {

// Sums over the positions that both the pixels and the indices have. The palette is widened once
// by NearestEntry, which holds at least one entry, so falling back to entry 0 is valid even for a
// count of 0.
std::uint64_t squared_error(const ColourSource& source, const FixedPalette& palette, std::span<const std::uint8_t> indices)
{
    const colour::NearestEntry entries(palette);
    std::uint64_t error = 0;
    for (std::size_t at = 0; at < source.pixels.size() && at < indices.size(); ++at) {
        if (colour::counts(source, at)) {
            const Rgba8& c = source.pixels[at];
            const std::uint8_t e = indices[at] < entries.size() ? indices[at] : 0;  // past the palette: its first entry
            error += static_cast<std::uint64_t>(colour::distance2(entries.widened(e), c.red, c.green, c.blue));
        }
    }
    return error;
}

double psnr(const ColourSource& source, const FixedPalette& palette, std::span<const std::uint8_t> indices)
{
    std::size_t counted = 0;
    for (std::size_t at = 0; at < source.pixels.size(); ++at) {
        counted += colour::counts(source, at) ? 1 : 0;
    }
    const std::uint64_t error = squared_error(source, palette, indices);
    // Also keeps both divisions below from a zero divisor.
    if (error == 0 || counted == 0) {
        return std::numeric_limits<double>::infinity();
    }
    // The mean is per component, hence the 3: one counted pixel off by 1 in each component has
    // error 3, mean 1 and about 48.13 dB.
    const double mean = static_cast<double>(error) / (3.0 * static_cast<double>(counted));
    return 10.0 * std::log10(255.0 * 255.0 / mean);
}

}  // namespace bmp2cbm
