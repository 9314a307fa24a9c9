// The rows of a BMP file of 1 or 4 bits a pixel, 8 pixels to a step: the
// pixels are read as one word, the first in its low byte, and folded into
// bytes.
#include <bit>
#include <cstring>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/bmp/bmp_pack_internal.h"

namespace bmp2cbm {

namespace {

constexpr std::size_t pixels_per_word = 8;

std::uint64_t word_of_pixels(const std::uint8_t* pixels, std::size_t count)
{
    std::uint64_t word = 0;
    if (std::endian::native == std::endian::little && count == pixels_per_word) {
        std::memcpy(&word, pixels, sizeof word);
        return word;
    }
    for (std::size_t k = 0; k < count; ++k) {
        word |= std::uint64_t{pixels[k]} << (8 * k);
    }
    return word;
}

// Eight pixels of 0 or 1 as one byte. The product puts the bit of byte k at
// bit 63 - k, and no two of its terms meet, so nothing carries.
std::uint8_t eight_bits_of(std::uint64_t word)
{
    return static_cast<std::uint8_t>((word * 0x8040201008040201) >> 56);
}

// Eight pixels below 16 as four bytes of two, in the low 32 bits in file order.
std::uint32_t eight_nibbles_of(std::uint64_t word)
{
    std::uint64_t pairs = ((word << 4) | (word >> 8)) & 0x00FF00FF00FF00FF;
    pairs = (pairs | (pairs >> 8)) & 0x0000FFFF0000FFFF;
    return static_cast<std::uint32_t>(pairs | (pairs >> 16));
}

template <unsigned Bits>
void pack_words(const std::uint8_t* pixels, std::size_t width, std::uint8_t* row)
{
    const auto put = [&row](std::uint64_t word) {
        if constexpr (Bits == 1) {
            *row++ = eight_bits_of(word);
        } else if constexpr (std::endian::native == std::endian::little) {
            const std::uint32_t four = eight_nibbles_of(word);
            std::memcpy(row, &four, sizeof four);
            row += sizeof four;
        } else {
            const std::uint32_t four = eight_nibbles_of(word);
            for (unsigned k = 0; k < 4; ++k) {
                *row++ = static_cast<std::uint8_t>(four >> (8 * k));
            }
        }
    };
    const std::size_t whole = width / pixels_per_word * pixels_per_word;
    for (std::size_t at = 0; at < whole; at += pixels_per_word) {
        put(word_of_pixels(pixels + at, pixels_per_word));
    }
    if (whole < width) {
        put(word_of_pixels(pixels + whole, width - whole));
    }
}

}  // namespace

void pack_row_plain(const std::uint8_t* pixels, std::size_t width, unsigned bits, std::uint8_t* row)
{
    bits == 1 ? pack_words<1>(pixels, width, row) : pack_words<4>(pixels, width, row);
}

void pack_row(const std::uint8_t* pixels, std::size_t width, unsigned bits, std::uint8_t* row, CodePath path)
{
    if constexpr (vector_code_built) {
        if (path == CodePath::avx2) {
            return pack_row_avx2(pixels, width, bits, row);
        }
    }
    return pack_row_plain(pixels, width, bits, row);
}

}  // namespace bmp2cbm
