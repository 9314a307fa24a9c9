// Running out of memory at any allocation of decoding, serializing or
// saving a BMP file ends as Reason::no_memory and leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <string>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/bmp/bmp_decode_internal.h"
#include "bmp2cbm/bmp/bmp_encode.h"
#include "bmp2cbm/bmp2cbm.hpp"
#include "bmp2cbm/loader/loader.h"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/failing_allocation.h"
#include "support/indexed.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

// One run of the step under test. A run that fails must leave its output
// empty; the check runs while allocations may still fail, so it allocates
// nothing unless it finds a fault.
using Attempt = std::function<Reason()>;

Attempt decoding(Bytes file)
{
    return [file = std::move(file)] {
        IndexedImage image;
        image.width = 9;
        image.height = 9;
        const Reason reason = decode_bmp(file, image);
        if (reason != Reason::ok) {
            EXPECT_TRUE(image.width == 0 && image.height == 0 && image.pixels.empty() && all_zero(image.palette));
        }
        return reason;
    };
}

// The picture as the file holds it, before it is fitted.
Attempt decoding_picture(Bytes file)
{
    return [file = std::move(file)] {
        Picture picture;
        picture.width = 9;
        const Reason reason = decode_picture(file, picture);
        if (reason != Reason::ok) {
            EXPECT_TRUE(picture.width == 0 && picture.height == 0 && picture.pixels.empty() &&
                        picture.indices.empty() && picture.table.empty());
        }
        return reason;
    };
}

Attempt serializing(const IndexedImage& image, std::size_t table_size)
{
    return [view = view_of(image, table_size)] {
        Bytes bytes;
        const Reason reason = encode_bmp(view, bytes);
        if (reason != Reason::ok) {
            EXPECT_TRUE(bytes.empty());
        }
        return reason;
    };
}

// A direct-colour picture of width x height pixels, (x + y) * step each
// (0xRRGGBB at 24 bits), with the masks given (none: the default layout).
Bytes direct_file(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t step,
                  std::vector<std::uint32_t> masks = {})
{
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            pixels.push_back(static_cast<std::uint32_t>(x + y) * step);
        }
    }
    BmpPlan plan;
    plan.width = width;
    plan.height = height;
    plan.bits_per_pixel = bits;
    plan.compression = masks.empty() ? 0 : 3;
    plan.masks = std::move(masks);
    plan.pixel_data = direct_rows(width, height, bits, pixels);
    return make_bmp(plan);
}

Bytes rle8_file()
{
    BmpPlan plan = standard_bmp(4, 3, {});
    plan.compression = 1;
    plan.pixel_data = {4, 1, 0, 0, 0, 4, 1, 2, 3, 4, 0, 0, 2, 9, 0, 1};
    return make_bmp(plan);
}

struct MemoryCase {
    const char* name;
    Attempt attempt;
    Reason reason;            // with every allocation let through
    std::size_t allocations;  // at least this many: the blocks the step obtains
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

std::vector<MemoryCase> memory_cases()
{
    Bytes pixels(5 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 13);
    }
    return {
        // The pixel block (the palette is part of the record).
        {"Palettized", decoding(make_bmp(standard_bmp(5, 4, pixels))), Reason::ok, 1},
        {"Rle8", decoding(rle8_file()), Reason::ok, 1},
        // The blocks of the palette rule, which reads the rows in place.
        {"Direct24", decoding(direct_file(5, 4, 24, 0x040404)), Reason::ok, 2},
        // The rows converted to samples, then the palette rule's blocks.
        {"BitFields16", decoding(direct_file(5, 4, 16, 0x0821, {0xF800, 0x07E0, 0x001F})), Reason::ok, 3},
        {"Default32", decoding(direct_file(5, 4, 32, 0x040404)), Reason::ok, 3},
        // Refused only once the colours are counted.
        {"Direct24TooManyColours", decoding(direct_file(300, 1, 24, 0x000104)), Reason::too_many_colours, 2},
        {"Picture16", decoding_picture(direct_file(5, 4, 16, 0x0421)), Reason::ok, 1},
        {"Picture24", decoding_picture(direct_file(5, 4, 24, 0x040404)), Reason::ok, 1},
        {"PicturePalettized", decoding_picture(make_bmp(standard_bmp(5, 4, pixels))), Reason::ok, 2},
        {"Serialize", serializing(indexed_image(5, 4, pixels), 256), Reason::ok, 1},
        {"SerializeWithoutPixels", serializing(indexed_image(7, 0, {}), 0), Reason::ok, 1},
    };
}

class OutOfMemory : public testing::TestWithParam<MemoryCase> {};

TEST_P(OutOfMemory, EndsAsNoMemoryAtEveryAllocation)
{
    if (!allocations_can_fail()) {
        GTEST_SKIP() << "operator new is not the failing one of the tests";
    }
    const std::size_t allocations = expect_every_allocation_failure_handled(GetParam().attempt, GetParam().reason);
    EXPECT_GE(allocations, GetParam().allocations);
}

INSTANTIATE_TEST_SUITE_P(Bmp, OutOfMemory, testing::ValuesIn(memory_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SavingOutOfMemory, LeavesThePathAsItWasAndNoFileBehind)
{
    if (!allocations_can_fail()) {
        GTEST_SKIP() << "operator new is not the failing one of the tests";
    }
    const ScratchDir scratch;
    const std::filesystem::path path = scratch.path / "out.bmp";
    const std::string name = path.string();
    write_bytes(path, {'o', 'l', 'd'});
    const ViewImage image = view_of(indexed_image(3, 2, {0, 1, 2, 2, 1, 0}), 3);
    bool replaced_early = false;
    expect_every_allocation_failure_handled(
        [&] {
            const Reason reason = save_bmp(name, image);
            // The size of the file, without allocating: 3 until it is replaced.
            std::error_code error;
            replaced_early = replaced_early || (reason != Reason::ok && std::filesystem::file_size(path, error) != 3);
            return reason;
        },
        Reason::ok);
    EXPECT_FALSE(replaced_early);
    Bytes expected;
    ASSERT_EQ(encode_bmp(image, expected), Reason::ok);
    EXPECT_EQ(read_bytes(path), expected);
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"out.bmp"}));
}

}  // namespace
