/*
 * Checks output_name_for against a table of pairs: each input path runs as its own test and must
 * give exactly the string beside it. Together the pairs fix the rule that the last extension of
 * the final path component becomes .cbm, and that .cbm is appended where that component has none.
 */
#include <gtest/gtest.h>

#include "app/output_name.h"

namespace {

struct NameCase {
    const char* input;
    const char* output;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.input; }

class OutputName : public testing::TestWithParam<NameCase> {};

TEST_P(OutputName, ReplacesTheExtensionOfTheFileNameOnly)
{
    EXPECT_EQ(output_name_for(GetParam().input), GetParam().output);
}

// Dots in directories and a leading dot do not start an extension: "pics.ab/art" gains .cbm, and
// so does ".hidden".
INSTANTIATE_TEST_SUITE_P(Names, OutputName, testing::Values(
    NameCase{"ART.BMP", "ART.cbm"},
    NameCase{"art.b", "art.cbm"},
    NameCase{"ART.BMPX", "ART.cbm"},
    NameCase{"img.001.bmp", "img.001.cbm"},
    NameCase{"img.002.bmp", "img.002.cbm"},
    NameCase{"holiday.jpeg.bmp", "holiday.jpeg.cbm"},
    NameCase{"my.picture.bmp", "my.picture.cbm"},
    NameCase{"x.tar.gz", "x.tar.cbm"},
    NameCase{"x.", "x.cbm"},
    NameCase{"x..", "x..cbm"},
    NameCase{"noext", "noext.cbm"},
    NameCase{"./ART.BMP", "./ART.cbm"},
    NameCase{"pics.ab/art.bmp", "pics.ab/art.cbm"},
    NameCase{"pics.ab/art", "pics.ab/art.cbm"},
    NameCase{"../up/art.bmp", "../up/art.cbm"},
    NameCase{"/abs/dir.d/ART", "/abs/dir.d/ART.cbm"},
    NameCase{".hidden", ".hidden.cbm"},
    NameCase{"dir/.hidden", "dir/.hidden.cbm"},
    NameCase{"dir/.hidden.bmp", "dir/.hidden.cbm"},
    NameCase{".hidden.tar.bmp", ".hidden.tar.cbm"},
    NameCase{"x.cbm", "x.cbm"}));

}  // namespace
