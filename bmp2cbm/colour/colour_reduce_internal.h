// Colour reduction: a palette of at most N entries on the 6-bit grid the
// CBM file stores, the pixels mapped onto it (with or without dithering),
// the pixels changed at the least error until their runs fit, and the PSNR
// of what the viewer shows.
//
// Every error is the squared difference, summed over red, green and blue,
// between a source pixel's 8-bit colour and the 8-bit colour the viewer
// shows for its entry (a 6-bit component c widened to (c << 2) | (c >> 4)).
// Every decision is made in integers or in doubles compiled without
// contraction, in a fixed order: the same input gives the same bytes on
// every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// The pixels a reduction works on, top row first, each row left to right.
// counted holds one byte a pixel, 0 where the pixel does not count (a
// transparent one); an empty counted makes every pixel count. The integer
// sums are exact for up to 400,000 pixels (a CBM picture has at most
// 65,535; larger sources are scaled down before they are reduced).
struct ColourSource {
    std::span<const Rgba8> pixels;
    std::uint32_t width = 0;
    std::span<const std::uint8_t> counted;
};

// 1 for each pixel whose alpha is at least alpha_threshold, 0 for the others.
std::vector<std::uint8_t> counted_by_alpha(std::span<const Rgba8> pixels, std::uint8_t alpha_threshold);

// The distinct 6-bit colours (each component >> 2) of the counted pixels.
std::size_t count_grid_colours(const ColourSource& source);

// A palette of at most `colours` entries (taken within 2..255) on the 6-bit
// grid, chosen to minimise the error over the counted pixels. A picture
// with `colours` or fewer distinct 6-bit colours gets exactly those
// colours, in ascending order of red, green, blue. With no counted pixel
// the palette holds the one entry black.
FixedPalette choose_palette(const ColourSource& source, unsigned colours);

// One index into the palette (count >= 1) for each pixel. Dither::none
// takes each pixel's nearest entry; ordered adds an 8 x 8 Bayer pattern
// scaled to the palette's spacing before that; diffusion spreads each
// counted pixel's error to its counted neighbours (Floyd-Steinberg, rows
// in alternating directions). Pixels that do not count take their nearest
// entry and neither give nor take error.
std::vector<std::uint8_t> map_to_palette(const ColourSource& source, const FixedPalette& palette, Dither dither);

// Dither::none where runs matter: each pixel's nearest entry, but where
// their runs would not fit, each pixel takes the entry of the pixel before
// it when that adds at most a slack to its error, the least slack of
// run_slacks that makes the runs fit (none if none does). A slack of 16 is
// one grid step in one component. With a key (0..255, may lie past the
// palette) the pixels that do not count take it, and the runs are counted
// so; with -1 they take their nearest entry.
inline constexpr int run_slacks[] = {4, 8, 16, 32};
std::vector<std::uint8_t> map_keeping_runs(const ColourSource& source, const FixedPalette& palette, int key = -1);

// The runs a CBM file stores for these indices: equal neighbours along the
// stream form a run, carrying across rows, at most 255 pixels each.
std::size_t count_runs(std::span<const std::uint8_t> indices);
// Whether those runs are stored: 2 bytes a run, at most one a pixel.
bool runs_fit(std::span<const std::uint8_t> indices);

// What fit_runs does with the pixels that do not count: keep the index
// they have, an entry then barred to the counted pixels (a transparent
// key, which must be an entry of the palette), or take whatever entry
// joins runs.
enum class Uncounted : std::uint8_t { keep, free };
enum class FitOutcome : std::uint8_t { already_fit, changed, cannot_fit };

// Where the runs of `indices` do not fit, chooses each pixel's entry along
// the stream to minimise error + lambda x runs (a shortest path over the
// entries), lambda searched until they fit, and the result blended with the
// solution of the largest lambda that did not fit. Indices that fit already
// are left alone (already_fit). cannot_fit, indices unchanged, only where no
// choice fits: one pixel, pixels kept with Uncounted::keep that break the
// stream into too many runs, or a kept index past the palette.
FitOutcome fit_runs(const ColourSource& source, const FixedPalette& palette, std::vector<std::uint8_t>& indices,
                    Uncounted uncounted = Uncounted::free);

// The summed error over the counted pixels, and their PSNR in dB
// (10 log10(255^2 / mean squared error a component)); infinity where the
// error is 0 or no pixel counts.
std::uint64_t squared_error(const ColourSource& source, const FixedPalette& palette,
                            std::span<const std::uint8_t> indices);
double psnr(const ColourSource& source, const FixedPalette& palette, std::span<const std::uint8_t> indices);

}  // namespace bmp2cbm
