// The test vectors of docs/vectors/: each one through the decoder and the
// viewer, and through cbm2bmp, against the manifest (vectors.tsv) and the
// picture files beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bmp2cbm/base/byte_order_internal.h"
#include "bmp2cbm/cbm/cbm_decode.h"
#include "bmp2cbm/cbm/cbm_view.h"
#include "support/bytes.h"
#include "support/print_reason.h"
#include "support/process.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;

const fs::path vectors_dir = fs::path(SOURCE_DIR) / "docs" / "vectors";

struct Vector {
    std::string name;
    std::string file;
    std::string result;  // "ok" or the name of the decoder's reason
    int status = -1;     // cbm2bmp's exit status
    bool named = false;  // file(1) with data/cbm.magic names it
};

void PrintTo(const Vector& vector, std::ostream* out) { *out << vector.name; }

std::vector<Vector> manifest()
{
    std::vector<Vector> vectors;
    std::ifstream in(vectors_dir / "vectors.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        Vector vector;
        std::string status, named;
        std::getline(fields, vector.name, '\t');
        std::getline(fields, vector.file, '\t');
        std::getline(fields, vector.result, '\t');
        std::getline(fields, status, '\t');
        std::getline(fields, named, '\t');
        vector.status = std::stoi(status);
        vector.named = named == "cbm";
        vectors.push_back(vector);
    }
    return vectors;
}

// The reasons a CBM file can be refused with, by the names the manifest uses.
const std::map<std::string, Reason>& reasons_by_name()
{
    static const std::map<std::string, Reason> reasons{
        {"ok", Reason::ok},
        {"empty_file", Reason::empty_file},
        {"cbm_not_cbm", Reason::cbm_not_cbm},
        {"cbm_truncated_header", Reason::cbm_truncated_header},
        {"cbm_truncated", Reason::cbm_truncated},
        {"cbm_bytes_to_spare", Reason::cbm_bytes_to_spare},
        {"cbm_too_large", Reason::cbm_too_large},
        {"cbm_odd_length", Reason::cbm_odd_length},
        {"cbm_bad_component", Reason::cbm_bad_component},
        {"cbm_bad_index", Reason::cbm_bad_index},
        {"cbm_zero_run", Reason::cbm_zero_run},
        {"cbm_run_total", Reason::cbm_run_total},
    };
    return reasons;
}

// A picture as shown: its palette in 8-bit components, its indices top row first.
struct Shown {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> palette;  // red, green, blue of each entry
    std::vector<std::uint8_t> indices;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << shown.width << " x " << shown.height << ", " << shown.palette.size() / 3 << " entries";
}

// NAME.txt: "width W", "height H", "palette N", N lines of r g b,
// "indices", then H lines of W indices.
Shown expected_picture(const std::string& name)
{
    std::ifstream in(vectors_dir / (name + ".txt"));
    Shown shown;
    std::string word;
    std::size_t entries = 0;
    in >> word >> shown.width >> word >> shown.height >> word >> entries;
    for (std::size_t i = 0; i < 3 * entries; ++i) {
        unsigned component = 0;
        in >> component;
        shown.palette.push_back(static_cast<std::uint8_t>(component));
    }
    in >> word;
    for (std::size_t i = 0; i < shown.width * shown.height; ++i) {
        unsigned index = 0;
        in >> index;
        shown.indices.push_back(static_cast<std::uint8_t>(index));
    }
    EXPECT_TRUE(in || in.eof()) << name << ".txt does not read as a picture";
    return shown;
}

Shown shown_by_library(const ViewImage& image)
{
    Shown shown{image.width, image.height, {}, image.pixels};
    for (std::size_t i = 0; i < 3 * std::size_t{image.colour_count}; ++i) {
        shown.palette.push_back(to_8_bits(image.palette[i]));
    }
    return shown;
}

// The palettized BMP file cbm2bmp writes: a 14-byte file header, a 40-byte
// info header, the colour table (blue, green, red, 0) and rows bottom-up
// of 1, 4 or 8 bits a pixel, each padded to 4 bytes. An empty table is
// written as one black entry, which the expected picture does not have.
Shown shown_by_bmp(const Bytes& bmp, std::size_t entries)
{
    Shown shown;
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') {
        ADD_FAILURE() << "not a BMP file";
        return shown;
    }
    const std::size_t offset = read_u32(bmp, 10);
    shown.width = read_u32(bmp, 18);
    shown.height = read_u32(bmp, 22);
    const unsigned bits = read_u16(bmp, 28);
    const std::size_t table = read_u32(bmp, 46);
    EXPECT_EQ(table, std::max<std::size_t>(entries, 1));
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = 54 + 4 * i;
        shown.palette.insert(shown.palette.end(), {bmp[at + 2], bmp[at + 1], bmp[at]});
    }
    const std::size_t stride = (shown.width * bits + 31) / 32 * 4;
    EXPECT_EQ(bmp.size(), offset + stride * shown.height);
    if (bmp.size() < offset + stride * shown.height) {
        return shown;
    }
    for (std::size_t y = 0; y < shown.height; ++y) {
        const std::size_t row = offset + (shown.height - 1 - y) * stride;
        for (std::size_t x = 0; x < shown.width; ++x) {
            const std::size_t bit = x * bits;
            const unsigned byte = bmp[row + bit / 8];
            shown.indices.push_back(static_cast<std::uint8_t>((byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1)));
        }
    }
    return shown;
}

class Vectors : public testing::TestWithParam<Vector> {};

TEST_P(Vectors, DecoderGivesTheExpectedPictureOrRefusal)
{
    const Vector& vector = GetParam();
    const Bytes bytes = read_bytes(vectors_dir / vector.file);
    ASSERT_TRUE(reasons_by_name().contains(vector.result)) << vector.result;
    CbmImage cbm;
    ASSERT_EQ(decode_cbm(bytes, cbm), reasons_by_name().at(vector.result));
    if (vector.result != "ok") {
        return;
    }
    EXPECT_EQ(cbm.width, read_u16(bytes, 1));
    EXPECT_EQ(cbm.height, read_u16(bytes, 3));
    EXPECT_EQ(cbm.colour_count, bytes[5]);
    EXPECT_EQ(cbm.data_length, read_u16(bytes, 6));
    ViewImage image;
    ASSERT_EQ(view_cbm(cbm, image), Reason::ok);
    EXPECT_EQ(shown_by_library(image), expected_picture(vector.name));
}

TEST_P(Vectors, Cbm2BmpEndsWithTheExpectedStatusAndPixels)
{
    const Vector& vector = GetParam();
    ScratchDir scratch;
    const fs::path input = fs::absolute(vectors_dir / vector.file);
    expect_silent_exit(run_in(scratch.path, CBM2BMP_PATH, {input.string(), "out.bmp"}), vector.status, vector.name);
    if (vector.status != 0) {
        EXPECT_FALSE(fs::exists(scratch.path / "out.bmp"));
        return;
    }
    const Shown expected = expected_picture(vector.name);
    EXPECT_EQ(shown_by_bmp(read_bytes(scratch.path / "out.bmp"), expected.palette.size() / 3), expected);
}

INSTANTIATE_TEST_SUITE_P(Manifest, Vectors, testing::ValuesIn(manifest()),
                         [](const auto& info) { return info.param.name; });

// The manifest holds a vector of every form and every refusal the
// decoder has, so that none goes untested by a reader checked against it.
TEST(VectorSet, HoldsEveryRefusal)
{
    std::map<std::string, int> seen;
    for (const Vector& vector : manifest()) {
        ++seen[vector.result];
    }
    for (const auto& [name, reason] : reasons_by_name()) {
        EXPECT_TRUE(seen.contains(name)) << "no vector for " << name;
    }
}

}  // namespace
