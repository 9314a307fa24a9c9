// The scan of a picture's pixels that the encoder builds on: its runs of
// equal indices, none longer than 255 pixels, and the indices it uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

using ColoursInUse = std::array<bool, palette_entry_count>;

struct PixelRuns {
    ColoursInUse in_use{};           // which indices the pixels hold
    std::size_t run_bytes = 0;       // what the runs take, two bytes each
    std::vector<std::uint8_t> runs;  // pairs of index and length, when run_bytes is at most the pixel count
};

// Scans pixels, at most max_pixel_count of them. May throw std::bad_alloc.
PixelRuns scan_runs(std::span<const std::uint8_t> pixels, CodePath path = code_path());

// Its two versions (code_path_internal.h).
PixelRuns scan_runs_plain(std::span<const std::uint8_t> pixels);
PixelRuns scan_runs_avx2(std::span<const std::uint8_t> pixels);

}  // namespace bmp2cbm
