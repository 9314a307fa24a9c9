// Damaged BMP files: every prefix of a valid file, every change of one header
// byte and thousands of seeded random changes must end in a documented load
// status, and whatever still converts must give a valid CBM file that shows
// the decoded picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>

#include "conversion_check.h"
#include "sample_bmps.h"
#include "sample_gifs.h"
#include "sample_pngs.h"
#include "scratch_dir.h"
#include "print_load_status.h"

using namespace bmp2cbm;

// Beside SamplePicture and LoadStatus, so that GoogleTest finds them.
void PrintTo(const SamplePicture& sample, std::ostream* out) { *out << sample.name; }
namespace {

using Bytes = std::vector<std::uint8_t>;

bool same_picture(const IndexedImage& a, const IndexedImage& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels && a.palette == b.palette;
}

class Damage : public testing::TestWithParam<SamplePicture> {
protected:
    // Damage is only worth studying on a file that loads when whole.
    void SetUp() override
    {
        const LoadStatus whole = check_conversion(GetParam().bytes).load_status;
        ASSERT_EQ(whole, LOAD_OK) << "the undamaged file does not load";
    }
};

TEST_P(Damage, WholeFileGivesItsPicture)
{
    const ConversionCheck whole = check_conversion(GetParam().bytes);
    EXPECT_EQ(whole.fault, CONVERSION_SOUND) << describe(whole);
    EXPECT_TRUE(same_picture(whole.image, GetParam().picture));
}

// A prefix is refused as truncated until it holds every byte the picture
// needs; from there on it decodes like the whole file. The reader may or may
// not need what follows the last pixel (row padding, end-of-bitmap), so the
// point where prefixes start to decode lies between the end of the pixels
// and the end of the file.
TEST_P(Damage, EveryPrefixIsTruncatedUntilThePixelsAreComplete)
{
    const Bytes& file = GetParam().bytes;
    const ConversionCheck whole = check_conversion(file);
    std::optional<std::size_t> first_complete;
    for (std::size_t size = 0; size < file.size(); ++size) {
        const ConversionCheck cut = check_conversion(std::span(file).first(size));
        ASSERT_EQ(cut.fault, CONVERSION_SOUND) << "prefix of " << size << " bytes: " << describe(cut);
        if (!first_complete && cut.load_status == LOAD_OK) {
            first_complete = size;
        }
        if (first_complete) {
            ASSERT_EQ(cut.load_status, LOAD_OK) << "prefix of " << size << " bytes";
            ASSERT_TRUE(same_picture(cut.image, whole.image)) << "prefix of " << size << " bytes";
        } else {
            ASSERT_EQ(cut.load_status, LOAD_TRUNCATED) << "prefix of " << size << " bytes: " << describe(cut);
        }
    }
    if (first_complete) {
        EXPECT_GE(*first_complete, GetParam().pixels_end) << "decoded before every pixel was there";
    }
}

TEST_P(Damage, EveryChangeOfOneHeaderByteEndsInADocumentedStatus)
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

TEST_P(Damage, SeededRandomChangesEndInADocumentedStatus)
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

INSTANTIATE_TEST_SUITE_P(Gif, Damage, testing::ValuesIn(gif_samples()), sample_name);
INSTANTIATE_TEST_SUITE_P(DirectColour, Damage, testing::ValuesIn(direct_colour_samples()), sample_name);
INSTANTIATE_TEST_SUITE_P(Png, Damage, testing::ValuesIn(png_samples()), sample_name);

// Every BMP fixture of the project, among them the files the fuzzer found
// faults with, goes through the same checks.
TEST(Fixtures, EveryBmpFileConvertsSoundly)
{
    const auto fixtures = bmp_files_under(TEST_DATA_DIR);
    ASSERT_FALSE(fixtures.empty()) << "no BMP files in tests/data";
    for (const auto& fixture : fixtures) {
        const ConversionCheck check = check_conversion(read_bytes(fixture));
        EXPECT_EQ(check.fault, CONVERSION_SOUND) << fixture << ": " << describe(check);
    }
}

}  // namespace
