// Placeholder: the standard 8-bit layout only, until the full decoder lands.
#include "bmp/bmp_reader.h"

namespace {

// The caller must have checked that at + 1 lies inside b, as the span's index operator is not
// required to check it.
std::uint32_t read_u16(std::span<const std::uint8_t> b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8);
}

}  // namespace

const char* load_status_text(LoadStatus status)
{
    switch (status) {
    case LOAD_OK: return "loaded";
    case LOAD_OPEN_FAILED: return "cannot open the file";
    case LOAD_NOT_BMP: return "not a BMP file";
    case LOAD_NO_MEMORY: return "out of memory";
    case LOAD_TRUNCATED: return "the file ends early";
    case LOAD_UNSUPPORTED: return "not a palettized BMP";
    case LOAD_TOO_LARGE: return "the picture is too large";
    case LOAD_CORRUPT: return "the file is damaged";
    }
    return "unknown load status";
}

// Makes every check before filling image, so each failure returns it empty. LOAD_TRUNCATED asks
// load_bmp for more bytes, while other failures end its loop.
LoadStatus decode_bmp(std::span<const std::uint8_t> bytes, IndexedImage& image,
                      std::uint8_t index_offset)
{
    image = IndexedImage{};
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        return LOAD_NOT_BMP;
    }
    // 1078 is 54 header bytes plus 256 table entries of 4 bytes; passing this check covers the
    // fixed-offset reads below.
    if (bytes.size() < 1078) {
        return LOAD_TRUNCATED;
    }
    const std::uint32_t width = read_u16(bytes, 18);
    const std::uint32_t height = read_u16(bytes, 22);
    // Rounds up to a multiple of 4: width 5 gives 8, width 8 stays 8.
    const std::size_t stride = (width + 3) & ~3u;
    // Two 16-bit factors cannot overflow the 32-bit product. Testing this before the length
    // refuses an oversized picture without reading the rest of it.
    if (width * height > max_pixel_count) {
        return LOAD_TOO_LARGE;
    }
    if (bytes.size() < 1078 + stride * height) {
        return LOAD_TRUNCATED;
    }
    image.width = static_cast<std::uint16_t>(width);
    image.height = static_cast<std::uint16_t>(height);
    image.palette.resize(palette_block_size);
    for (std::size_t i = 0; i < palette_entry_count; ++i) {
        // Table entries are stored blue, green, red and a fourth byte that is skipped; the palette
        // takes red first.
        image.palette[3 * i] = to_6_bits(bytes[54 + 4 * i + 2]);
        image.palette[3 * i + 1] = to_6_bits(bytes[54 + 4 * i + 1]);
        image.palette[3 * i + 2] = to_6_bits(bytes[54 + 4 * i]);
    }
    image.pixels.resize(width * height);
    for (std::size_t row = 0; row < height; ++row) {
        for (std::size_t x = 0; x < width; ++x) {
            // Stored row 0 is the bottom one: with height 3 it lands in row 2. The cast wraps the
            // sum, so index 250 with offset 10 becomes 4.
            image.pixels[(height - 1 - row) * width + x] =
                static_cast<std::uint8_t>(bytes[1078 + row * stride + x] + index_offset);
        }
    }
    return LOAD_OK;
}
