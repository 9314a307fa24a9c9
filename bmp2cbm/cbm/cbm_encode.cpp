#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_runs_internal.h"

namespace bmp2cbm {

// The encoder reads the pixels once, 64 at a time, to find where stretches
// of equal pixels start (cbm_scan.h). The rest follows from those bits:
//   1. when there are no more stretches than half the pixels, the runs may
//      be stored: they are written stretch by stretch, which also counts
//      them, and kept if they take no more bytes than the picture has
//      pixels; the indices in use are taken from them;
//   2. otherwise only the palette is stored: the runs are counted (one per
//      stretch, and more for stretches over 255 pixels, found among the
//      words without a start) and the pixels are scanned once more for the
//      indices in use;
//   3. the palette is compacted and the stored runs renumbered, unless the
//      indices in use are 0 to N - 1 already. Renumbering does not change
//      where runs start and end, as the old-to-new table is one to one.

namespace {

using IndexTable = std::array<std::uint8_t, palette_entry_count>;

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

EncodeStatus build_cbm_using(VectorPath path, const IndexedImage& image, CbmImage& cbm,
                             std::uint32_t& encoded_length)
{
    free_cbm_image(cbm);
    encoded_length = 0;
    const std::size_t pixel_count = std::size_t{image.width} * image.height;
    if (image.pixels.size() != pixel_count || pixel_count > max_pixel_count ||
        image.palette.size() != palette_block_size) {
        return ENCODE_INVALID_IMAGE;
    }

    // On the heap, where the loader's freed blocks are: a fresh stack page
    // costs more than the allocation.
    const std::unique_ptr<StretchStarts> starts_block = std::make_unique_for_overwrite<StretchStarts>();
    StretchStarts& starts = *starts_block;
    const std::size_t stretches = find_stretch_starts(path, image.pixels, starts);
    std::vector<std::uint8_t> runs;
    ColoursInUse in_use{};
    std::size_t run_bytes = 0;
    if (2 * stretches <= pixel_count) {
        // The runs may be stored: writing them counts them, long stretches
        // split; only those splits can still make them too long.
        runs.reserve(2 * stretches);
        write_runs(path, image.pixels, starts, runs);
        in_use = find_colours_in_runs(path, runs);
        run_bytes = runs.size();
    } else {
        run_bytes = 2 * (stretches + count_extra_runs(starts, pixel_count));
        in_use = find_colours_in_use(path, image.pixels);
    }
    const bool runs_stored = run_bytes <= pixel_count;

    IndexTable new_index{};
    std::size_t colour_count = 0;
    bool renumbering_changes_nothing = true;
    std::vector<std::uint8_t> palette(palette_block_size);
    for (std::size_t old_index = 0; old_index < palette_entry_count; ++old_index) {
        if (!in_use[old_index]) {
            continue;
        }
        if (colour_count == palette_entry_count - 1) {
            return ENCODE_TOO_MANY_COLOURS;
        }
        renumbering_changes_nothing = renumbering_changes_nothing && old_index == colour_count;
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
    if (!renumbering_changes_nothing) {
        renumber_runs(runs, new_index);
    }
    cbm.data = std::move(runs);
    cbm.data_length = encoded_length;
    cbm.width = image.width;
    cbm.height = image.height;
    return ENCODE_OK;
}

EncodeStatus build_cbm(const IndexedImage& image, CbmImage& cbm, std::uint32_t& encoded_length)
{
    return build_cbm_using(fastest_vector_path(), image, cbm, encoded_length);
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

}  // namespace bmp2cbm
