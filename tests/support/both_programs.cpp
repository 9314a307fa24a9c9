/*
 * Supplies the two program runs the output tests share and works out the bytes each should write.
 * expected_output picks the conversion by the program's path, then performs it in memory on the
 * same input bytes, with each library step feeding the next.
 */
#include "support/both_programs.h"

#include <gtest/gtest.h>

#include <string_view>

#include "bmp2cbm/bmp/bmp_encode.h"
#include "bmp2cbm/cbm/cbm_decode.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_view.h"
#include "bmp2cbm/loader/loader.h"
#include "support/bmp_builder.h"
#include "support/cbm_cases.h"
#include "support/print_reason.h"
#include "support/indexed.h"

using namespace bmp2cbm;

namespace {

// 40 x 30 of two colours, whose runs are stored.
Bytes sample_bmp()
{
    BmpPlan plan = standard_bmp(40, 30, Bytes(1200, 5));
    // Index 9 at every seventh pixel makes 172 runs of 9 and 172 of 5, so 688 bytes of runs
    // against 1200 pixels.
    for (std::size_t i = 0; i < plan.pixels.size(); i += 7) {
        plan.pixels[i] = 9;
    }
    return make_bmp(plan);
}

}  // namespace

const std::vector<ProgramRun>& both_programs()
{
    static const std::vector<ProgramRun> programs{
        {"Bmp2Cbm", BMP2CBM_PATH, {"in.bmp"}, "in.bmp", sample_bmp(), "in.cbm", 11},
        {"Cbm2Bmp", CBM2BMP_PATH, {"in.cbm", "out.bmp"}, "in.cbm", valid_cbm(), "out.bmp", 14},
    };
    return programs;
}

Bytes expected_output(const ProgramRun& program)
{
    Bytes bytes;
    // Compares characters: path is a plain pointer, and == on two of those would compare
    // addresses.
    if (std::string_view(program.path) == BMP2CBM_PATH) {
        IndexedImage image;
        CbmImage cbm;
        std::uint32_t length = 0;
        EXPECT_EQ(decode_indexed(program.input_bytes, image), Reason::ok);
        EXPECT_EQ(encode_cbm(image, cbm, length), Reason::ok);
        EXPECT_EQ(encode_cbm_file(cbm, bytes), Reason::ok);
        return bytes;
    }
    CbmImage cbm;
    ViewImage picture;
    EXPECT_EQ(decode_cbm(program.input_bytes, cbm), Reason::ok);
    EXPECT_EQ(view_cbm(cbm, picture), Reason::ok);
    EXPECT_EQ(encode_bmp(picture, bytes), Reason::ok);
    return bytes;
}
