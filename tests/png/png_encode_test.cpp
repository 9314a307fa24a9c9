// The PNG writer of cbm2bmp: an 8-bit palette PNG that decodes back to the
// same pixels and palette, every picture it cannot write refused with its
// reason, and running out of memory anywhere ending as such.
#include <gtest/gtest.h>

#include <filesystem>

#include "bmp2cbm/png/png_decode_internal.h"
#include "bmp2cbm/png/png_encode.h"
#include "bmp2cbm/bmp2cbm.hpp"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/failing_allocation.h"
#include "support/png_builder.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"
#include "support/indexed.h"
#include "bmp2cbm/loader/loader.h"

using namespace bmp2cbm;

namespace {

Bytes serialized(const IndexedImage& image, std::size_t table_size)
{
    Bytes bytes;
    EXPECT_EQ(encode_png(view_of(image, table_size), bytes), Reason::ok);
    return bytes;
}

// Indices that change every few pixels through table_size entries.
IndexedImage patterned(std::uint16_t width, std::uint16_t height, std::size_t table_size)
{
    Bytes pixels(std::size_t{width} * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i / 3 + i / width) % table_size);
    }
    return indexed_image(width, height, std::move(pixels));
}

struct Shape {
    std::uint16_t width;
    std::uint16_t height;
    std::size_t table_size;
};

void PrintTo(const Shape& s, std::ostream* out) { *out << s.width << " x " << s.height << ", " << s.table_size; }

class PngShapes : public testing::TestWithParam<Shape> {};

TEST_P(PngShapes, DecodeBackToTheSamePixelsAndPalette)
{
    const IndexedImage image = patterned(GetParam().width, GetParam().height, GetParam().table_size);
    const Bytes file = serialized(image, GetParam().table_size);
    PngSamples samples;
    ASSERT_EQ(read_png_samples(file, samples), Reason::ok);
    EXPECT_EQ(samples.colour_type, 3);
    EXPECT_EQ(samples.bit_depth, 8);
    EXPECT_FALSE(samples.interlaced);
    EXPECT_EQ(samples.plte.size(), 3 * GetParam().table_size);
    IndexedImage decoded;
    ASSERT_EQ(decode_png(file, decoded), Reason::ok);
    EXPECT_EQ(decoded.width, image.width);
    EXPECT_EQ(decoded.height, image.height);
    EXPECT_EQ(decoded.pixels, image.pixels);
    Palette palette = image.palette;
    std::fill(palette.begin() + static_cast<std::ptrdiff_t>(3 * GetParam().table_size), palette.end(), 0);
    EXPECT_EQ(decoded.palette, palette);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngShapes, testing::Values(
    Shape{1, 1, 1}, Shape{5, 3, 3}, Shape{320, 200, 16}, Shape{65535, 1, 2}, Shape{1, 65535, 256},
    Shape{255, 257, 255}));

TEST(PngWriter, WidensComponentsSoThat63Becomes255AndWritesOnlyTheFourChunks)
{
    IndexedImage image = indexed_image(2, 1, {0, 1});
    const Bytes entries = {63, 0, 1, 32, 16, 8};
    std::copy(entries.begin(), entries.end(), image.palette.begin());
    image.palette[6] = 200;  // behind the table: not written, not checked
    const Bytes file = serialized(image, 2);
    PngSamples samples;
    ASSERT_EQ(read_png_samples(file, samples), Reason::ok);
    EXPECT_EQ(samples.plte, (Bytes{255, 0, 4, 130, 65, 32}));
    std::vector<std::string> types;
    for (const PngChunkPlace& chunk : png_chunks(file)) {
        types.push_back(chunk.type);
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
}


// Running out of memory at any allocation, libpng's and zlib's own
// included, ends as no_memory and gives no bytes. The checks inside a run
// allocate nothing.
class SerializeOutOfMemory : public testing::TestWithParam<Shape> {};

TEST_P(SerializeOutOfMemory, EndsAsNoMemoryAndGivesNoBytes)
{
    const IndexedImage image = patterned(GetParam().width, GetParam().height, GetParam().table_size);
    const Bytes whole = serialized(image, GetParam().table_size);
    const ViewImage view = view_of(image, GetParam().table_size);
    bool bytes_as_promised = true;
    expect_every_allocation_failure_handled(
        [&] {
            Bytes bytes;
            const Reason reason = encode_png(view, bytes);
            bytes_as_promised = bytes_as_promised && (reason == Reason::ok ? bytes == whole : bytes.empty());
            return reason;
        },
        Reason::ok);
    EXPECT_TRUE(bytes_as_promised);
}

INSTANTIATE_TEST_SUITE_P(Pictures, SerializeOutOfMemory, testing::Values(
    Shape{1, 1, 1}, Shape{320, 200, 16}));

// Saving out of memory leaves no temporary file behind: once every run is
// over, the directory holds only the file of the last one, which let every
// allocation through.
TEST(SavePng, OutOfMemoryLeavesNoFileBehind)
{
    const ScratchDir scratch;
    const IndexedImage image = patterned(40, 30, 7);
    const ViewImage view = view_of(image, 7);
    const std::string path = (scratch.path / "out.png").string();
    expect_every_allocation_failure_handled([&] { return save_png(path, view); }, Reason::ok);
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"out.png"}));
    EXPECT_EQ(read_bytes(path), serialized(image, 7));
}

}  // namespace
