// Encoding a picture as a CBM record and the record as the bytes of its
// file.
#include <algorithm>
#include <array>
#include <new>

#include "bmp2cbm/base/byte_order_internal.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/cbm/cbm_runs_internal.h"

namespace bmp2cbm {

namespace {

// The one case in which the encoder merges palette entries: a picture that
// uses every one of its 256 entries, which a CBM file cannot hold as they
// are, but whose colours repeat.
//
// Merges the entries of image whose colours are equal into one, at the
// place of the smallest index among them, and stores in merged the picture
// on that palette: its entries are the distinct colours in ascending order
// of that smallest index, and its pixels name them. False, leaving merged
// as it was, when the 256 colours are all distinct. May throw std::bad_alloc.
bool merge_repeated_colours(const IndexedImage& image, IndexedImage& merged)
{
    std::array<std::uint8_t, palette_entry_count> merged_index{};
    Palette palette{};
    std::size_t colour_count = 0;
    for (std::size_t index = 0; index < palette_entry_count; ++index) {
        const auto entry = image.palette.begin() + static_cast<std::ptrdiff_t>(index * palette_entry_size);
        const auto merged_end = palette.begin() + static_cast<std::ptrdiff_t>(colour_count * palette_entry_size);
        std::size_t found = 0;
        while (found < colour_count &&
               !std::equal(entry, entry + palette_entry_size, palette.begin() + found * palette_entry_size)) {
            ++found;
        }
        if (found == colour_count) {
            std::copy(entry, entry + palette_entry_size, merged_end);
            ++colour_count;
        }
        merged_index[index] = static_cast<std::uint8_t>(found);
    }
    if (colour_count == palette_entry_count) {
        return false;
    }
    std::vector<std::uint8_t> pixels(image.pixels.size());
    std::transform(image.pixels.begin(), image.pixels.end(), pixels.begin(),
                   [&](std::uint8_t index) { return merged_index[index]; });
    merged.width = image.width;
    merged.height = image.height;
    merged.pixels = std::move(pixels);
    merged.palette = palette;
    return true;
}

}  // namespace

// Encoding a picture: the scan of its runs and indices in use
// (cbm_runs_internal.h), then the compacted palette and the runs renumbered
// onto it. Renumbering does not change where runs start and end, as the
// old-to-new table is one to one, and is skipped when the indices in use
// are 0 to N - 1 already. A picture that uses all 256 indices has its
// entries of equal colours merged (cbm_merge_internal.h); merged neighbours
// join into longer runs, so its runs are scanned afresh.
namespace {

using IndexTable = std::array<std::uint8_t, palette_entry_count>;

void renumber_runs(std::vector<std::uint8_t>& runs, const IndexTable& new_index)
{
    for (std::size_t at = 0; at < runs.size(); at += 2) {
        runs[at] = new_index[runs[at]];
    }
}

Reason encode_scanned(const IndexedImage& image, PixelRuns& scan, CbmImage& cbm)
{
    IndexTable new_index{};
    std::size_t colour_count = 0;
    bool renumbering_changes_nothing = true;
    Palette palette{};
    for (std::size_t old_index = 0; old_index < palette_entry_count; ++old_index) {
        if (!scan.in_use[old_index]) {
            continue;
        }
        if (colour_count == palette_entry_count - 1) {
            return Reason::all_256_colours;
        }
        renumbering_changes_nothing = renumbering_changes_nothing && old_index == colour_count;
        new_index[old_index] = static_cast<std::uint8_t>(colour_count);
        std::copy_n(&image.palette[old_index * palette_entry_size], palette_entry_size,
                    &palette[colour_count * palette_entry_size]);
        ++colour_count;
    }
    cbm.colour_count = static_cast<std::uint8_t>(colour_count);
    cbm.palette = palette;
    if (scan.run_bytes > image.pixels.size()) {
        return Reason::ok;  // palette only
    }
    if (!renumbering_changes_nothing) {
        renumber_runs(scan.runs, new_index);
    }
    cbm.data = std::move(scan.runs);
    cbm.data_length = static_cast<std::uint32_t>(scan.run_bytes);
    cbm.width = image.width;
    cbm.height = image.height;
    return Reason::ok;
}

}  // namespace

Reason encode_cbm(const IndexedImage& image, CbmImage& cbm, std::uint32_t& encoded_length)
{
    return encode_cbm(image, cbm, encoded_length, code_path());
}

Reason encode_cbm(const IndexedImage& image, CbmImage& cbm, std::uint32_t& encoded_length, CodePath path)
{
    free_cbm_image(cbm);
    encoded_length = 0;
    const std::size_t pixel_count = std::size_t{image.width} * image.height;
    if (image.pixels.size() != pixel_count || pixel_count > max_pixel_count) {
        return Reason::invalid_image;
    }
    Reason reason = Reason::ok;
    try {
        PixelRuns scan = scan_runs(image.pixels, path);
        const bool uses_every_index = std::all_of(scan.in_use.begin(), scan.in_use.end(), [](bool u) { return u; });
        IndexedImage merged;
        const bool merging = uses_every_index && merge_repeated_colours(image, merged);
        if (merging) {
            scan = scan_runs(merged.pixels, path);
        }
        reason = encode_scanned(merging ? merged : image, scan, cbm);
        encoded_length = static_cast<std::uint32_t>(scan.run_bytes);
    } catch (const std::bad_alloc&) {
        reason = Reason::no_memory;
    }
    if (reason != Reason::ok) {
        free_cbm_image(cbm);
        encoded_length = 0;
    }
    return reason;
}

namespace {

// The blocks hold what the record's numbers say: the N entries and L bytes.
bool blocks_match(const CbmImage& cbm)
{
    return cbm.data.size() >= (cbm.data_length & cbm_max_data_length);
}

}  // namespace

Reason serialize_cbm_head(const CbmImage& cbm, std::vector<std::uint8_t>& head)
{
    head.clear();
    if (!blocks_match(cbm)) {
        return Reason::invalid_record;
    }
    const std::size_t palette_bytes = std::size_t{cbm.colour_count} * palette_entry_size;
    head.reserve(cbm_header_size + palette_bytes);
    // Every byte below goes into the reserved block.
    head.push_back(cbm_tag);
    put_u16(head, cbm.width);
    put_u16(head, cbm.height);
    head.push_back(cbm.colour_count);
    put_u16(head, cbm.data_length);
    head.insert(head.end(), cbm.palette.begin(), cbm.palette.begin() + static_cast<std::ptrdiff_t>(palette_bytes));
    return Reason::ok;
}

std::span<const std::uint8_t> cbm_run_data(const CbmImage& cbm)
{
    return std::span(cbm.data).first(cbm.data_length & cbm_max_data_length);
}

namespace {

Reason serialize_cbm(const CbmImage& cbm, std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> file;
    if (const Reason head = serialize_cbm_head(cbm, file); head != Reason::ok) {
        return head;
    }
    const std::span<const std::uint8_t> data = cbm_run_data(cbm);
    file.insert(file.end(), data.begin(), data.end());
    bytes = std::move(file);
    return Reason::ok;
}

}  // namespace

Reason encode_cbm_file(const CbmImage& cbm, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    return without_bad_alloc([&] { return serialize_cbm(cbm, bytes); });
}

}  // namespace bmp2cbm
