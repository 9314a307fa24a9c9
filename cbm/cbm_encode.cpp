#include <algorithm>
#include <array>
#include <cstdio>

#include "cbm/cbm_encode.h"

// The encoder reads the pixels in two passes, each a loop that costs little
// per pixel:
//   1. count the runs: the changes of index, counted by a loop the compiler
//      turns into vector code, plus the splits of stretches over 255 pixels;
//   2. when the runs are stored, write them and take the indices in use from
//      them; otherwise mark the indices in use pixel by pixel.
// Then the palette is compacted and the stored runs renumbered. Renumbering
// does not change where runs start and end, as the old-to-new table is one
// to one, so the runs found on the old indices stay valid.

namespace {

using IndexTable = std::array<std::uint8_t, palette_entry_count>;
using InUseTable = std::array<bool, palette_entry_count>;

// Long stretches are looked for at every multiple of this many pixels: a
// stretch of more than 255 equal pixels always holds some multiple p of
// flat_step together with pixel p + flat_step.
constexpr std::size_t flat_step = 128;

// The pixels in [first, last) that differ from the pixel before them;
// first >= 1. A picture has fewer than 65,535 such pixels, so 16 bits hold
// the count, and a 16-bit sum lets the loop become vector code.
std::uint16_t count_changes(const std::vector<std::uint8_t>& pixels, std::size_t first,
                            std::size_t last)
{
    std::uint16_t changes = 0;
    for (std::size_t at = first; at < last; ++at) {
        changes = static_cast<std::uint16_t>(changes + (pixels[at] != pixels[at - 1]));
    }
    return changes;
}

// True when pixels first to first + flat_step hold one index.
bool is_flat_at(const std::vector<std::uint8_t>& pixels, std::size_t first)
{
    return pixels[first] == pixels[first + flat_step] &&
           count_changes(pixels, first + 1, first + flat_step + 1) == 0;
}

// A stretch of n equal pixels is (n - 1) / 255 runs more than the one its
// first pixel starts. Only stretches over 255 pixels add any, and each is
// flat at a multiple of flat_step: the loop finds each such stretch there,
// measures it, and goes on at the first multiple behind it.
std::size_t count_splits(const std::vector<std::uint8_t>& pixels)
{
    const std::size_t count = pixels.size();
    std::size_t splits = 0;
    std::size_t at = 0;
    while (at + flat_step < count) {
        if (!is_flat_at(pixels, at)) {
            at += flat_step;
            continue;
        }
        const std::uint8_t value = pixels[at];
        std::size_t first = at;
        while (first > 0 && pixels[first - 1] == value) {
            --first;
        }
        std::size_t last = at + flat_step;
        while (last + flat_step < count && is_flat_at(pixels, last)) {
            last += flat_step;
        }
        while (last + 1 < count && pixels[last + 1] == value) {
            ++last;
        }
        splits += (last - first) / cbm_max_run;
        at = (last / flat_step + 1) * flat_step;
    }
    return splits;
}

std::size_t count_runs(const std::vector<std::uint8_t>& pixels)
{
    if (pixels.empty()) {
        return 0;
    }
    return 1 + count_changes(pixels, 1, pixels.size()) + count_splits(pixels);
}

InUseTable mark_indices_in_use(const std::vector<std::uint8_t>& pixels)
{
    InUseTable in_use{};
    // The loop waits on its stores; unrolled, it spends fewer instructions
    // on counting.
#pragma GCC unroll 8
    for (const std::uint8_t index : pixels) {
        in_use[index] = true;
    }
    return in_use;
}

// Appends the runs to data as pairs of old index and length.
void emit_runs(const std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& data)
{
    for (auto at = pixels.begin(); at != pixels.end();) {
        const std::uint8_t value = *at;
        const auto limit = at + std::min<std::ptrdiff_t>(cbm_max_run, pixels.end() - at);
        const auto next =
            std::find_if(at + 1, limit, [value](std::uint8_t index) { return index != value; });
        data.push_back(value);
        data.push_back(static_cast<std::uint8_t>(next - at));
        at = next;
    }
}

InUseTable mark_indices_in_runs(const std::vector<std::uint8_t>& runs)
{
    InUseTable in_use{};
    for (std::size_t at = 0; at < runs.size(); at += 2) {
        in_use[runs[at]] = true;
    }
    return in_use;
}

void renumber_runs(std::vector<std::uint8_t>& runs, const IndexTable& new_index)
{
    for (std::size_t at = 0; at < runs.size(); at += 2) {
        runs[at] = new_index[runs[at]];
    }
}

}  // namespace

const char* encode_status_text(EncodeStatus status)
{
    switch (status) {
    case ENCODE_OK: return "encoded";
    case ENCODE_TOO_MANY_COLOURS: return "the picture uses all 256 colours";
    case ENCODE_INVALID_IMAGE: return "the picture's blocks do not match its size";
    }
    return "unknown encode status";
}

EncodeStatus build_cbm(const IndexedImage& image, CbmImage& cbm, std::uint32_t& encoded_length)
{
    free_cbm_image(cbm);
    encoded_length = 0;
    const std::size_t pixel_count = std::size_t{image.width} * image.height;
    if (image.pixels.size() != pixel_count || pixel_count > max_pixel_count ||
        image.palette.size() != palette_block_size) {
        return ENCODE_INVALID_IMAGE;
    }

    const std::size_t run_bytes = 2 * count_runs(image.pixels);
    const bool runs_stored = run_bytes <= pixel_count;
    std::vector<std::uint8_t> runs;
    InUseTable in_use{};
    if (runs_stored) {
        runs.reserve(run_bytes);
        emit_runs(image.pixels, runs);
        in_use = mark_indices_in_runs(runs);
    } else {
        in_use = mark_indices_in_use(image.pixels);
    }

    IndexTable new_index{};
    std::size_t colour_count = 0;
    std::vector<std::uint8_t> palette(palette_block_size);
    for (std::size_t old_index = 0; old_index < palette_entry_count; ++old_index) {
        if (!in_use[old_index]) {
            continue;
        }
        if (colour_count == palette_entry_count - 1) {
            return ENCODE_TOO_MANY_COLOURS;
        }
        new_index[old_index] = static_cast<std::uint8_t>(colour_count);
        std::copy_n(&image.palette[old_index * palette_entry_size], palette_entry_size,
                    &palette[colour_count * palette_entry_size]);
        ++colour_count;
    }

    encoded_length = static_cast<std::uint32_t>(run_bytes);
    cbm.colour_count = static_cast<std::uint8_t>(colour_count);
    cbm.palette = std::move(palette);
    if (!runs_stored) {
        return ENCODE_OK;  // palette only
    }
    renumber_runs(runs, new_index);
    cbm.data = std::move(runs);
    cbm.data_length = encoded_length;
    cbm.width = image.width;
    cbm.height = image.height;
    return ENCODE_OK;
}

EncodeStatus encode_cbm(const IndexedImage& image, CbmImage& cbm)
{
    std::uint32_t encoded_length = 0;
    const EncodeStatus status = build_cbm(image, cbm, encoded_length);
    if (status == ENCODE_OK) {
        std::printf("%li", static_cast<long>(encoded_length));
    }
    return status;
}

void free_cbm_image(CbmImage& cbm)
{
    cbm = CbmImage{};
}
