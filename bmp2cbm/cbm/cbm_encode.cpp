// Encoding a picture: the scan of its runs and indices in use
// (cbm_runs_internal.h), then the compacted palette and the runs renumbered
// onto it. Renumbering does not change where runs start and end, as the
// old-to-new table is one to one, and is skipped when the indices in use
// are 0 to N - 1 already. A picture that uses all 256 indices has its
// entries of equal colours merged (cbm_merge_internal.h); merged neighbours
// join into longer runs, so its runs are scanned afresh.
#include <algorithm>
#include <array>
#include <new>

#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_merge_internal.h"
#include "bmp2cbm/cbm/cbm_runs_internal.h"

namespace bmp2cbm {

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

}  // namespace bmp2cbm
