/*
 * Computes the benchmark pictures pixel by pixel and wraps them as BMP bytes. picture_bmp takes
 * its indices from picture_pixels, and no state outlives a call, so the same kind and size give
 * the same bytes in any order of calls.
 */
#include "bench/pictures.h"

#include "support/bmp_builder.h"

using namespace bmp2cbm;

namespace {

constexpr std::uint8_t sprite_colours = 16;
constexpr std::uint8_t noise_colours = 255;

// Flat blocks of block_width x block_height pixels, the colours shifting by
// 5 from one row of blocks to the next.
std::uint8_t sprite_sheet_index(std::size_t x, std::size_t y, std::size_t block_width,
                                std::size_t block_height)
{
    const std::size_t column = x / block_width;
    const std::size_t row = y / block_height;
    // With 20 x 25 blocks, pixel (45, 60) lies in column 2, row 2 and gets (2 + 10) % 16 = 12.
    // Neighbouring blocks differ by 1 across and 5 down, modulo 16, so they do not merge.
    return static_cast<std::uint8_t>((column + 5 * row) % sprite_colours);
}

// A fixed-seed xorshift generator: the same noise on every run and machine.
std::uint32_t next_random(std::uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

const char* picture_name(BenchPicture kind)
{
    switch (kind) {
    case PICTURE_ONE_COLOUR: return "one_colour";
    case PICTURE_SPRITE_SHEET: return "sprite_sheet";
    case PICTURE_NOISE: return "noise";
    case PICTURE_SMALL_SPRITES: return "small_sprites";
    }
    return "unknown";
}

std::vector<std::uint8_t> picture_pixels(BenchPicture kind, std::uint16_t width, std::uint16_t height)
{
    // Widened first, because the product of two large 16-bit sizes would overflow int.
    std::vector<std::uint8_t> pixels(std::size_t{width} * height);
    // The seed must not be 0, which xorshift maps to itself: the noise would become one flat
    // colour.
    std::uint32_t random_state = 2463534242u;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t& pixel = pixels[y * width + x];
            // A kind without a case leaves its pixels at the vector's initial 0.
            switch (kind) {
            case PICTURE_ONE_COLOUR: pixel = 1; break;
            case PICTURE_SPRITE_SHEET: pixel = sprite_sheet_index(x, y, 20, 25); break;
            case PICTURE_SMALL_SPRITES: pixel = sprite_sheet_index(x, y, 10, 10); break;
            case PICTURE_NOISE:
                pixel = static_cast<std::uint8_t>(next_random(random_state) % noise_colours);
                break;
            }
        }
    }
    return pixels;
}

std::vector<std::uint8_t> picture_bmp(BenchPicture kind, std::uint16_t width, std::uint16_t height)
{
    return make_bmp(standard_bmp(width, height, picture_pixels(kind, width, height)));
}
