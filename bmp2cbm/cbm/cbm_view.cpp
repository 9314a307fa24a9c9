#include "bmp2cbm/cbm/cbm_view.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "bmp2cbm/cbm/cbm_format.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace bmp2cbm {

namespace {

bool palette_holds_entries(const CbmImage& cbm)
{
    return cbm.palette.size() >= std::size_t{cbm.colour_count} * palette_entry_size;
}

// A full 256-entry palette block: the record's N entries, zero behind them.
std::vector<std::uint8_t> palette_block_of(const CbmImage& cbm)
{
    std::vector<std::uint8_t> palette(palette_block_size, 0);
    std::copy_n(cbm.palette.begin(), std::size_t{cbm.colour_count} * palette_entry_size, palette.begin());
    return palette;
}

// Pixels are laid out in a block on the stack, which is appended to the
// picture whenever it fills: the picture's block is never zero-filled. The
// block has room behind its end for one more run and for the 32-byte
// stores of the AVX2 fill.
constexpr std::size_t pixel_chunk_size = 2048;
constexpr std::size_t pixel_chunk_slack = cbm_max_run + 32;

struct PlainFill {
    static std::uint8_t* fill(std::uint8_t* out, std::uint8_t value, std::size_t length)
    {
        std::memset(out, value, length);
        return out + length;
    }
};

#if defined(__x86_64__) && defined(__GNUC__)
// Whole 32-byte stores: the bytes past the run are overwritten by the next
// run or lie in the block's slack, never appended.
struct Avx2Fill {
    __attribute__((target("avx2"))) static std::uint8_t* fill(std::uint8_t* out, std::uint8_t value,
                                                               std::size_t length)
    {
        const __m256i bytes = _mm256_set1_epi8(static_cast<char>(value));
        for (std::size_t at = 0; at < length; at += 32) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), bytes);
        }
        return out + length;
    }
};
#endif

// Appends the pixels of the runs of cbm to pixels; false when a run's index
// is not below N or the runs do not cover pixel_count pixels exactly.
template <class Fill>
[[gnu::always_inline]] inline bool lay_out_runs_with(const CbmImage& cbm, std::size_t pixel_count,
                                                     std::vector<std::uint8_t>& pixels)
{
    std::array<std::uint8_t, pixel_chunk_size + pixel_chunk_slack> chunk;
    std::uint8_t* const chunk_full = chunk.data() + pixel_chunk_size;
    std::uint8_t* out = chunk.data();
    std::size_t left = pixel_count;
    const std::uint8_t* const end = cbm.data.data() + cbm.data.size();
    for (const std::uint8_t* run = cbm.data.data(); run != end; run += 2) {
        const std::uint8_t index = run[0];
        const std::size_t length = run[1];
        if (index >= cbm.colour_count || length > left) {
            return false;
        }
        out = Fill::fill(out, index, length);
        left -= length;
        if (out >= chunk_full) {
            pixels.insert(pixels.end(), chunk.data(), out);
            out = chunk.data();
        }
    }
    pixels.insert(pixels.end(), chunk.data(), out);
    return left == 0;
}

bool lay_out_runs_plain(const CbmImage& cbm, std::size_t pixel_count, std::vector<std::uint8_t>& pixels)
{
    return lay_out_runs_with<PlainFill>(cbm, pixel_count, pixels);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) bool lay_out_runs_avx2(const CbmImage& cbm, std::size_t pixel_count,
                                                       std::vector<std::uint8_t>& pixels)
{
    return lay_out_runs_with<Avx2Fill>(cbm, pixel_count, pixels);
}
#endif

bool lay_out_runs(VectorPath path, const CbmImage& cbm, std::size_t pixel_count, std::vector<std::uint8_t>& pixels)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (path == VECTOR_AVX2) {
        return lay_out_runs_avx2(cbm, pixel_count, pixels);
    }
#else
    (void)path;
#endif
    return lay_out_runs_plain(cbm, pixel_count, pixels);
}

}  // namespace

const char* cbm_view_status_text(CbmViewStatus status)
{
    switch (status) {
    case CBM_VIEW_OK: return "made a picture";
    case CBM_VIEW_INVALID_RECORD: return "the CBM record does not match its numbers";
    }
    return "unknown view status";
}

bool is_palette_only(const CbmImage& cbm)
{
    return cbm.colour_count > 0 && std::size_t{cbm.width} * cbm.height == 0;
}

CbmViewStatus expand_cbm_using(VectorPath path, const CbmImage& cbm, IndexedImage& image)
{
    image = IndexedImage{};
    const std::size_t pixel_count = std::size_t{cbm.width} * cbm.height;
    if (pixel_count > max_pixel_count || cbm.data.size() != cbm.data_length || cbm.data_length % 2 != 0 ||
        !palette_holds_entries(cbm)) {
        return CBM_VIEW_INVALID_RECORD;
    }
    std::vector<std::uint8_t> pixels;
    pixels.reserve(pixel_count);
    if (!lay_out_runs(path, cbm, pixel_count, pixels)) {
        return CBM_VIEW_INVALID_RECORD;
    }
    image.width = cbm.width;
    image.height = cbm.height;
    image.pixels = std::move(pixels);
    image.palette = palette_block_of(cbm);
    return CBM_VIEW_OK;
}

CbmViewStatus expand_cbm(const CbmImage& cbm, IndexedImage& image)
{
    return expand_cbm_using(fastest_vector_path(), cbm, image);
}

CbmViewStatus make_swatch(const CbmImage& cbm, IndexedImage& image)
{
    image = IndexedImage{};
    if (cbm.colour_count == 0 || !palette_holds_entries(cbm)) {
        return CBM_VIEW_INVALID_RECORD;
    }
    const std::size_t entries = cbm.colour_count;
    const std::size_t columns = std::min(entries, swatch_columns);
    const std::size_t rows = (entries + swatch_columns - 1) / swatch_columns;
    const std::size_t width = columns * swatch_cell_size;
    const std::size_t height = rows * swatch_cell_size;
    // Each row of squares is one line of pixels, appended 8 times.
    image.pixels.reserve(width * height);
    std::array<std::uint8_t, swatch_columns * swatch_cell_size> line;
    for (std::size_t square_row = 0; square_row < rows; ++square_row) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t cell = square_row * swatch_columns + x / swatch_cell_size;
            line[x] = static_cast<std::uint8_t>(std::min(cell, entries - 1));
        }
        for (std::size_t y = 0; y < swatch_cell_size; ++y) {
            image.pixels.insert(image.pixels.end(), line.begin(), line.begin() + static_cast<std::ptrdiff_t>(width));
        }
    }
    image.width = static_cast<std::uint16_t>(width);
    image.height = static_cast<std::uint16_t>(height);
    image.palette = palette_block_of(cbm);
    return CBM_VIEW_OK;
}

}  // namespace bmp2cbm
