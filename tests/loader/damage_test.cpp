// Damaged picture files: every prefix of a valid file, every change of one
// header byte and thousands of seeded random changes must end in a reason
// that decoding can give, and whatever still converts must give a valid CBM
// file that shows the decoded picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bmp2cbm/loader/loader.h"
#include "support/bytes.h"
#include "support/conversion_check.h"
#include "support/prefixes.h"
#include "support/print_reason.h"
#include "support/sample_bmps.h"
#include "support/sample_gifs.h"
#include "support/sample_pngs.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

bool same_picture(const IndexedImage& a, const IndexedImage& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels && a.palette == b.palette;
}

std::size_t read_u32(const Bytes& bytes, std::size_t at)
{
    return std::size_t{bytes[at]} | std::size_t{bytes[at + 1]} << 8 | std::size_t{bytes[at + 2]} << 16 |
           std::size_t{bytes[at + 3]} << 24;
}

// Where a BMP sample cut to size bytes ends: in the file and info headers,
// in the three colour masks of a bit-field picture (at byte 54, behind a
// 40-byte info header or inside a longer one), in the colour table (up to
// the pixel data's offset) or in the pixel data.
Reason bmp_truncation(const SamplePicture& sample, std::size_t size)
{
    constexpr std::size_t masks_start = 54;
    constexpr std::size_t masks_end = masks_start + 12;
    constexpr std::size_t bit_fields = 3;
    const std::size_t info_end = 14 + read_u32(sample.bytes, 14);
    const std::size_t pixels_start = read_u32(sample.bytes, 10);
    if (size < std::min(info_end, masks_start)) {
        return Reason::bmp_truncated_headers;
    }
    if (read_u32(sample.bytes, 30) == bit_fields && size < masks_end) {
        return Reason::bmp_truncated_masks;
    }
    if (size < info_end) {
        return Reason::bmp_truncated_headers;
    }
    return size < pixels_start ? Reason::bmp_truncated_colour_table : Reason::bmp_truncated_pixels;
}

// The reason a prefix of size bytes of sample, too short to decode, gives.
Reason truncation_of(const SamplePicture& sample, std::size_t size)
{
    if (size == 0) {
        return Reason::empty_file;
    }
    switch (picture_kind_of(sample.bytes)) {
    case PictureKind::bmp: return bmp_truncation(sample, size);
    case PictureKind::png: return Reason::png_truncated;
    case PictureKind::gif: return Reason::gif_truncated;
    case PictureKind::unknown: break;
    }
    return Reason::unknown_kind;
}

class Damage : public testing::TestWithParam<SamplePicture> {
protected:
    // Damage is only worth studying on a file that converts when whole.
    void SetUp() override
    {
        const ConversionCheck whole = check_conversion(GetParam().bytes);
        ASSERT_EQ(whole.decoded, Reason::ok) << "the undamaged file does not decode";
        ASSERT_EQ(whole.encoded, Reason::ok) << "the undamaged file does not encode";
    }
};

TEST_P(Damage, WholeFileGivesItsPicture)
{
    const ConversionCheck whole = check_conversion(GetParam().bytes);
    EXPECT_EQ(whole.fault, CONVERSION_SOUND) << describe(whole);
    EXPECT_TRUE(same_picture(whole.image, GetParam().picture));
}

// A prefix is refused as truncated, with the reason naming the part of the
// file it ends in, until it holds every byte the picture needs; from there
// on it decodes like the whole file. The reader may or may not need what
// follows the last pixel (row padding, end-of-bitmap), so the point where
// prefixes start to decode lies between the end of the pixels and the end
// of the file. Every prefix goes through the whole conversion.
TEST_P(Damage, EveryPrefixIsTruncatedUntilThePixelsAreComplete)
{
    const SamplePicture& sample = GetParam();
    std::vector<std::size_t> misnamed;  // sizes of the prefixes truncated for another reason
    Reason first_misnamed = Reason::ok;
    const auto convert = [&](std::span<const std::uint8_t> bytes, IndexedImage& image) {
        ConversionCheck check = check_conversion(bytes);
        EXPECT_EQ(check.fault, CONVERSION_SOUND) << "prefix of " << bytes.size() << " bytes: " << describe(check);
        if (bytes.size() < sample.bytes.size() && category_of(check.decoded) == Category::truncated &&
            check.decoded != truncation_of(sample, bytes.size())) {
            first_misnamed = misnamed.empty() ? check.decoded : first_misnamed;
            misnamed.push_back(bytes.size());
        }
        image = std::move(check.image);
        return check.decoded;
    };
    const auto first_whole = expect_prefixes_truncated_then_whole(sample.name.c_str(), sample.bytes, convert);
    if (first_whole) {
        EXPECT_GE(*first_whole, sample.pixels_end) << "decoded before every pixel was there";
    }
    if (!misnamed.empty()) {
        ADD_FAILURE() << misnamed.size() << " prefixes, of " << misnamed.front() << " to " << misnamed.back()
                      << " bytes, are truncated for the wrong reason; the first gives \""
                      << reason_text(first_misnamed) << "\" where it ends in a part that gives \""
                      << reason_text(truncation_of(sample, misnamed.front())) << "\"";
    }
}

TEST_P(Damage, EveryChangeOfOneHeaderByteEndsInAReasonOfDecoding)
{
    const Bytes& file = GetParam().bytes;
    const std::size_t headers_end = GetParam().headers_end;
    ASSERT_GT(headers_end, 0u);
    ASSERT_LE(headers_end, file.size());
    Bytes changed = file;
    int converted = 0;
    for (std::size_t at = 0; at < headers_end; ++at) {
        for (unsigned value = 0; value < 256; ++value) {
            if (value == file[at]) {
                continue;
            }
            changed[at] = static_cast<std::uint8_t>(value);
            const ConversionCheck check = check_conversion(changed);
            ASSERT_EQ(check.fault, CONVERSION_SOUND)
                << "byte " << at << " set to " << value << ": " << describe(check);
            converted += check.cbm.empty() ? 0 : 1;
        }
        changed[at] = file[at];
    }
    if (GetParam().every_byte_checked) {
        EXPECT_EQ(converted, 0) << "a changed header byte got past the checksum";
    } else {
        EXPECT_GT(converted, 0) << "no changed file reached the encoder";
    }
}

TEST_P(Damage, SeededRandomChangesEndInAReasonOfDecoding)
{
    static constexpr int mutants = 3000;
    static constexpr int most_changes = 4;
    const Bytes& file = GetParam().bytes;
    std::mt19937 random(20240611u + static_cast<unsigned>(file.size()));
    std::uniform_int_distribution<std::size_t> position(0, file.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    std::uniform_int_distribution<int> change_count(1, most_changes);
    int converted = 0;
    for (int mutant = 0; mutant < mutants; ++mutant) {
        Bytes changed = file;
        std::ostringstream changes;
        for (int n = change_count(random); n > 0; --n) {
            const std::size_t at = position(random);
            changed[at] = static_cast<std::uint8_t>(value(random));
            changes << " [" << at << "]=" << int{changed[at]};
        }
        const ConversionCheck check = check_conversion(changed);
        ASSERT_EQ(check.fault, CONVERSION_SOUND) << "mutant " << mutant << changes.str() << ": " << describe(check);
        converted += check.cbm.empty() ? 0 : 1;
    }
    EXPECT_GT(converted, 0) << "no changed file reached the encoder";
}

std::string sample_name(const testing::TestParamInfo<SamplePicture>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(StandardLayout, Damage, testing::ValuesIn(standard_layout_samples()), sample_name);
INSTANTIATE_TEST_SUITE_P(OtherLayouts, Damage, testing::ValuesIn(other_layout_samples()), sample_name);
INSTANTIATE_TEST_SUITE_P(DirectColour, Damage, testing::ValuesIn(direct_colour_samples()), sample_name);
INSTANTIATE_TEST_SUITE_P(Png, Damage, testing::ValuesIn(png_samples()), sample_name);
INSTANTIATE_TEST_SUITE_P(Gif, Damage, testing::ValuesIn(gif_samples()), sample_name);

// Every picture file below root whose name ends in .bmp, .png or .gif (in
// any case), sorted.
std::vector<std::filesystem::path> picture_files_under(const std::filesystem::path& root)
{
    static const std::set<std::string> extensions{".bmp", ".png", ".gif"};
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && extensions.contains(extension)) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every picture file of the project, among them the files the fuzzer found
// faults with and the suites' damaged files, goes through the same checks.
TEST(Fixtures, EveryPictureFileConvertsSoundly)
{
    const auto fixtures = picture_files_under(TEST_DATA_DIR);
    std::set<PictureKind> kinds;
    for (const auto& fixture : fixtures) {
        const Bytes bytes = read_bytes(fixture);
        kinds.insert(picture_kind_of(bytes));
        const ConversionCheck check = check_conversion(bytes);
        EXPECT_EQ(check.fault, CONVERSION_SOUND)
            << fixture.lexically_relative(TEST_DATA_DIR) << ": " << describe(check);
    }
    EXPECT_TRUE(kinds.contains(PictureKind::bmp) && kinds.contains(PictureKind::png) &&
                kinds.contains(PictureKind::gif))
        << "tests/data lacks files of a kind";
}

}  // namespace
