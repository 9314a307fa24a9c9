// The kind of a picture comes from its first bytes alone.
#include <gtest/gtest.h>

#include <string>

#include "bmp2cbm/loader/load_picture.h"

using namespace bmp2cbm;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The conversion to unsigned bytes keeps 0x89 as it is even where char is signed. A plain literal
// becomes a std::string that ends at its first zero byte.
Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct KindCase {
    const char* name;
    Bytes bytes;
    PictureKind kind;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class Kinds : public testing::TestWithParam<KindCase> {};

TEST_P(Kinds, AreToldFromTheFirstBytes)
{
    EXPECT_EQ(picture_kind_of(GetParam().bytes), GetParam().kind);
}

// Cut signatures still name their kind: B, GI and the first three PNG bytes are enough. A PNG
// signature with its CR turned into LF is not, since a byte that is present disagrees.
INSTANTIATE_TEST_SUITE_P(Signatures, Kinds, testing::Values(
    KindCase{"Bmp", bytes_of("BM\x36\x04"), PICTURE_BMP},
    KindCase{"LoneB", bytes_of("B"), PICTURE_BMP},
    KindCase{"Png", bytes_of("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"), PICTURE_PNG},
    KindCase{"PngCutInSignature", bytes_of("\x89PN"), PICTURE_PNG},
    KindCase{"PngWithTextLineEnds", bytes_of("\x89PNG\n\n\x1A\n"), PICTURE_UNKNOWN},
    KindCase{"Gif89a", bytes_of("GIF89a"), PICTURE_GIF},
    KindCase{"Gif87a", bytes_of("GIF87a"), PICTURE_GIF},
    KindCase{"GifCut", bytes_of("GI"), PICTURE_GIF},
    KindCase{"Ppm", bytes_of("P6\n1 1\n255\n"), PICTURE_UNKNOWN},
    KindCase{"BmpSignatureLowerCase", bytes_of("bm"), PICTURE_UNKNOWN}),
    [](const auto& info) { return info.param.name; });

// No bytes at all count as a cut file, not as an unknown one. The image starts empty and must
// still be so after both refusals.
TEST(DecodePicture, EmptyBytesAreTruncatedAndUnknownBytesOfNoKind)
{
    IndexedImage image;
    EXPECT_EQ(decode_picture({}, image), LOAD_TRUNCATED);
    EXPECT_EQ(decode_picture(bytes_of("P6\n1 1\n255\n\0\0\0"), image), LOAD_UNKNOWN_KIND);
    EXPECT_TRUE(image.pixels.empty());
}

}  // namespace
