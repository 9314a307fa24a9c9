// The PNG writer of cbm2bmp: an 8-bit palette PNG that decodes back to the
// same pixels and palette.
#include <gtest/gtest.h>

#include <filesystem>

#include "bmp_builder.h"
#include "bmp2cbm/png/png_decode_internal.h"
#include "bmp2cbm/png/png_file.h"
#include "png_builder.h"
#include "scratch_dir.h"

using namespace bmp2cbm;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The check is an EXPECT because googletest's ASSERT macros need a function returning void. A
// failed write is recorded here and the caller goes on with whatever bytes hold.
Bytes serialized(const IndexedImage& image, std::size_t table_size)
{
    Bytes bytes;
    EXPECT_EQ(serialize_png(image, table_size, bytes), PNG_WRITE_OK);
    return bytes;
}

// Indices that change every few pixels through table_size entries.
IndexedImage patterned(std::uint16_t width, std::uint16_t height, std::size_t table_size)
{
    // One factor is widened to size_t first, since two uint16_t values would be multiplied as int.
    Bytes pixels(std::size_t{width} * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The i / 3 term changes the index every three pixels, and i / width shifts each row
        // against the one above. In the 5 x 3 picture with 3 entries, pixel 7 gets (2 + 1) % 3 =
        // 0. A table of at most 256 entries keeps the result within a byte.
        pixels[i] = static_cast<std::uint8_t>((i / 3 + i / width) % table_size);
    }
    return indexed_image(width, height, std::move(pixels));
}

struct Shape {
    std::uint16_t width;
    std::uint16_t height;
    std::size_t table_size;
};

// googletest finds PrintTo through the argument's namespace, so it must stay beside Shape.
// Failures then show "5 x 3, 3" instead of raw bytes.
void PrintTo(const Shape& s, std::ostream* out) { *out << s.width << " x " << s.height << ", " << s.table_size; }

class PngShapes : public testing::TestWithParam<Shape> {};

TEST_P(PngShapes, DecodeBackToTheSamePixelsAndPalette)
{
    const IndexedImage image = patterned(GetParam().width, GetParam().height, GetParam().table_size);
    const Bytes file = serialized(image, GetParam().table_size);
    PngSamples samples;
    ASSERT_EQ(read_png_samples(file, samples), LOAD_OK);
    EXPECT_EQ(samples.colour_type, 3);
    EXPECT_EQ(samples.bit_depth, 8);
    EXPECT_FALSE(samples.interlaced);
    // The stored palette has exactly table_size entries of three bytes, not a padded block of 256.
    EXPECT_EQ(samples.plte.size(), 3 * GetParam().table_size);
    IndexedImage decoded;
    ASSERT_EQ(decode_png(file, decoded), LOAD_OK);
    EXPECT_EQ(decoded.width, image.width);
    EXPECT_EQ(decoded.height, image.height);
    EXPECT_EQ(decoded.pixels, image.pixels);
    Bytes palette = image.palette;
    // Entries past the table are not in the file, so the decoded palette must hold zeros there.
    // With 16 entries, everything from byte 48 on is cleared before the comparison.
    std::fill(palette.begin() + static_cast<std::ptrdiff_t>(3 * GetParam().table_size), palette.end(), 0);
    EXPECT_EQ(decoded.palette, palette);
}

// The last three shapes each hold 65535 pixels, the most the writer takes: as one row, as one
// column and as 255 x 257. The table sizes include both ends of the range, 1 and 256.
INSTANTIATE_TEST_SUITE_P(Pictures, PngShapes, testing::Values(
    Shape{1, 1, 1}, Shape{5, 3, 3}, Shape{320, 200, 16}, Shape{65535, 1, 2}, Shape{1, 65535, 256},
    Shape{255, 257, 255}));

TEST(PngWriter, WidensComponentsSoThat63Becomes255AndWritesOnlyTheFourChunks)
{
    IndexedImage image = indexed_image(2, 1, {0, 1});
    const Bytes entries = {63, 0, 1, 32, 16, 8};
    std::copy(entries.begin(), entries.end(), image.palette.begin());
    const Bytes file = serialized(image, 2);
    PngSamples samples;
    ASSERT_EQ(read_png_samples(file, samples), LOAD_OK);
    // Widening must reach the full 8-bit range: 63 becomes 255, 32 becomes 130 and 16 becomes 65.
    // A plain multiplication by 4 would give 252, 128 and 64.
    EXPECT_EQ(samples.plte, (Bytes{255, 0, 4, 130, 65, 32}));
    std::vector<std::string> types;
    for (const PngChunkPlace& chunk : png_chunks(file)) {
        types.push_back(chunk.type);
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
}

struct InvalidCase {
    const char* name;
    IndexedImage image;
    std::size_t table_size;
    PngWriteStatus status;
};

void PrintTo(const InvalidCase& c, std::ostream* out) { *out << c.name; }

// The position counts palette bytes, three to an entry, so 5 is the blue of entry 1.
IndexedImage with_component(std::size_t at, std::uint8_t value)
{
    IndexedImage image = indexed_image(1, 1, {0});
    image.palette[at] = value;
    return image;
}

class InvalidPng : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidPng, IsRefusedAndGivesNoBytes)
{
    // The vector starts filled, so the test shows that a refusal clears old contents.
    Bytes bytes{1, 2, 3};
    EXPECT_EQ(serialize_png(GetParam().image, GetParam().table_size, bytes), GetParam().status);
    EXPECT_TRUE(bytes.empty());
}

// NoColumns also has a table size of 0 and still expects the empty picture status, so that check
// must come before the table's. ComponentAbove63 puts its value in entry 1, which no pixel uses:
// the whole table is checked, not just the entries in use.
INSTANTIATE_TEST_SUITE_P(Cases, InvalidPng, testing::Values(
    InvalidCase{"PixelsShort", indexed_image(2, 2, Bytes(3)), 1, PNG_WRITE_INVALID_IMAGE},
    InvalidCase{"Over65535Pixels", indexed_image(256, 256, Bytes(65536)), 1, PNG_WRITE_INVALID_IMAGE},
    InvalidCase{"NoRows", indexed_image(7, 0, {}), 1, PNG_WRITE_EMPTY_PICTURE},
    InvalidCase{"NoColumns", indexed_image(0, 3, {}), 0, PNG_WRITE_EMPTY_PICTURE},
    InvalidCase{"EmptyTable", indexed_image(1, 1, {0}), 0, PNG_WRITE_BAD_TABLE_SIZE},
    InvalidCase{"TableOf257", indexed_image(1, 1, {0}), 257, PNG_WRITE_BAD_TABLE_SIZE},
    InvalidCase{"IndexEqualToTableSize", indexed_image(2, 1, {0, 2}), 2, PNG_WRITE_INDEX_OUTSIDE_TABLE},
    InvalidCase{"ComponentAbove63", with_component(5, 64), 2, PNG_WRITE_BAD_COMPONENT}),
    [](const auto& info) { return info.param.name; });

TEST(SavePng, WritesTheFileWholeOrLeavesThePathAsItWas)
{
    const ScratchDir scratch;
    const IndexedImage image = indexed_image(2, 1, {0, 0});
    const std::string path = (scratch.path / "out.png").string();
    ASSERT_EQ(save_png(path, image, 1), PNG_WRITE_OK);
    EXPECT_EQ(read_bytes(path), serialized(image, 1));

    // The known contents replace the first picture, so that the last checks can tell whether any
    // of the failing saves touched this path.
    write_bytes(path, {'o', 'l', 'd'});
    EXPECT_EQ(save_png(path, indexed_image(2, 1, {0, 5}), 1), PNG_WRITE_INDEX_OUTSIDE_TABLE);
    EXPECT_EQ(save_png((scratch.path / "missing" / "out.png").string(), image, 1), PNG_WRITE_CREATE_FAILED);
    // A directory already holding the target name makes the last step, the replacement, fail. The
    // save before it fails earlier, because its parent directory does not exist.
    std::filesystem::create_directory(scratch.path / "dir.png");
    EXPECT_EQ(save_png((scratch.path / "dir.png").string(), image, 1), PNG_WRITE_REPLACE_FAILED);
    EXPECT_EQ(read_bytes(path), (Bytes{'o', 'l', 'd'}));
    // An exact listing also shows that no temporary file stays behind after a failed save.
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"dir.png", "out.png"}));
}

}  // namespace
