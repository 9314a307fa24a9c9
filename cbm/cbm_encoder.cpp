/*
 * Turns an indexed picture into a CBM record: a compacted palette and the pixels as runs.
 * build_cbm marks the indices in use, numbers them afresh in ascending order, counts the runs and
 * then decides whether to store them. Counting and writing both step with run_length_at, so a
 * buffer sized from the count fits what emit_runs writes. The record is filled only after the last
 * check that can fail, so a refused picture leaves it empty.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <new>

#include "cbm/cbm_writer.h"

namespace {

using IndexTable = std::array<std::uint8_t, palette_entry_count>;

std::array<bool, palette_entry_count> mark_indices_in_use(const std::vector<std::uint8_t>& pixels)
{
    std::array<bool, palette_entry_count> in_use{};
    for (const std::uint8_t index : pixels) {
        in_use[index] = true;
    }
    return in_use;
}

// The length of the run that starts at pixels[start]: equal indices, at
// most cbm_max_run of them.
std::size_t run_length_at(const std::vector<std::uint8_t>& pixels, std::size_t start)
{
    // start must lie inside pixels. The result is then 1 to 255, so a caller stepping by it always
    // moves on and the length fits a byte.
    const std::size_t end = std::min(pixels.size(), start + cbm_max_run);
    const std::uint8_t value = pixels[start];
    std::size_t next = start + 1;
    while (next < end && pixels[next] == value) {
        ++next;
    }
    return next - start;
}

std::size_t count_runs(const std::vector<std::uint8_t>& pixels)
{
    std::size_t runs = 0;
    for (std::size_t at = 0; at < pixels.size(); at += run_length_at(pixels, at)) {
        ++runs;
    }
    return runs;
}

// Writes the runs as pairs of new index and length. Renumbering does not
// change where runs start and end, as the old-to-new table is one to one.
void emit_runs(const std::vector<std::uint8_t>& pixels, const IndexTable& new_index,
               std::vector<std::uint8_t>& data)
{
    std::size_t out = 0;
    for (std::size_t at = 0; at < pixels.size();) {
        const std::size_t length = run_length_at(pixels, at);
        data[out++] = new_index[pixels[at]];
        data[out++] = static_cast<std::uint8_t>(length);
        at += length;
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
    // Widened before multiplying, as 65,535 x 65,535 would overflow an int.
    const std::size_t pixel_count = std::size_t{image.width} * image.height;
    if (image.pixels.size() != pixel_count || pixel_count > max_pixel_count ||
        image.palette.size() != palette_block_size) {
        return ENCODE_INVALID_IMAGE;
    }

    const auto in_use = mark_indices_in_use(image.pixels);
    // Indices not in use keep 0 here; no pixel looks them up.
    IndexTable new_index{};
    std::size_t colour_count = 0;
    std::vector<std::uint8_t> palette(palette_block_size);
    for (std::size_t old_index = 0; old_index < palette_entry_count; ++old_index) {
        if (!in_use[old_index]) {
            continue;
        }
        // With 255 colours placed, this index would be the 256th, one more than the count's byte
        // can hold.
        if (colour_count == palette_entry_count - 1) {
            return ENCODE_TOO_MANY_COLOURS;
        }
        // If only indices 3 and 9 are in use, 3 becomes 0 and 9 becomes 1, and their palette
        // entries move with them.
        new_index[old_index] = static_cast<std::uint8_t>(colour_count);
        std::copy_n(&image.palette[old_index * palette_entry_size], palette_entry_size,
                    &palette[colour_count * palette_entry_size]);
        ++colour_count;
    }

    encoded_length = static_cast<std::uint32_t>(2 * count_runs(image.pixels));
    cbm.colour_count = static_cast<std::uint8_t>(colour_count);
    cbm.palette = std::move(palette);
    // Pixels 7 7 9 make two runs, 4 bytes against 3 pixels, so width and height stay 0. Pixels 7 7
    // 7 9 take 4 against 4 and are stored. An empty picture compares 0 with 0 and keeps its size.
    if (encoded_length > pixel_count) {
        return ENCODE_OK;  // palette only
    }
    cbm.data.resize(encoded_length);
    emit_runs(image.pixels, new_index, cbm.data);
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
