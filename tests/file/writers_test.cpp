// The writers of every kind that is written: each refuses a picture it
// cannot write, with the same reason for the same fault, and each saver
// writes the file whole or leaves the path as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "bmp2cbm/bmp2cbm.hpp"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/indexed.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

using Serialize = std::function<Reason(const ViewImage&, Bytes&)>;
using Save = std::function<Reason(const std::string&, const ViewImage&)>;

// Runs the BMP and PNG writers through two parameterized tests that share one table of rows. The
// first saves to disk and compares the file with the encoder's bytes, then checks that three
// failing saves change nothing. The second calls only the encoder, pairing each row with each
// picture case and checking both the reason and whether bytes came out.
struct Saver {
    const char* name;
    const char* extension;
    Serialize serialize;
    Save save;
};

// GoogleTest finds this by the argument's type and prints the row's name in place of a dump of the
// object's bytes.
void PrintTo(const Saver& saver, std::ostream* out) { *out << saver.name; }

class Savers : public testing::TestWithParam<Saver> {};

TEST_P(Savers, WriteTheFileWholeOrLeaveThePathAsItWas)
{
    const Saver& saver = GetParam();
    const ScratchDir scratch;
    const IndexedImage image = indexed_image(2, 1, {0, 0});
    const std::string name = std::string("out") + saver.extension;
    const std::string path = (scratch.path / name).string();
    Bytes expected;
    ASSERT_EQ(saver.serialize(view_of(image, 1), expected), Reason::ok);
    ASSERT_EQ(saver.save(path, view_of(image, 1)), Reason::ok);
    EXPECT_EQ(read_bytes(path), expected);

    write_bytes(path, {'o', 'l', 'd'});
    // The view covers one table entry, so index 5 lies outside it, while the path itself could be
    // written.
    EXPECT_EQ(saver.save(path, view_of(indexed_image(2, 1, {0, 5}), 1)), Reason::index_outside_table);
    EXPECT_EQ(saver.save((scratch.path / "missing" / name).string(), view_of(image, 1)), Reason::save_create_failed);
    const std::string directory = std::string("dir") + saver.extension;
    std::filesystem::create_directory(scratch.path / directory);
    EXPECT_EQ(saver.save((scratch.path / directory).string(), view_of(image, 1)), Reason::save_is_directory);
    EXPECT_EQ(read_bytes(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{directory, name}));
}

const Saver every_saver[] = {
    Saver{"Bmp", ".bmp", encode_bmp, save_bmp},
    Saver{"Png", ".png", encode_png, save_png},
};

INSTANTIATE_TEST_SUITE_P(EveryKind, Savers, testing::ValuesIn(every_saver),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture and what each writer makes of it: a BMP holds a picture without
// pixels, a PNG does not.
struct WriterCase {
    const char* name;
    IndexedImage image;
    // Given to view_of apart from the image, so a case can claim a table that is empty or too
    // long.
    std::size_t table_size;
    Reason bmp_reason;
    Reason png_reason;
};

void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }

// Several cases sit just past a limit: 2 x 2 needs 4 pixels and gets 3, 256 x 256 is 65,536 pixels
// where 65,535 are allowed, and a table of 2 takes indices 0 and 1 but not 2. The two cases
// without pixels are the ones where the formats' reasons differ.
const WriterCase writer_cases[] = {
    {"PixelsShort", indexed_image(2, 2, Bytes(3)), 1, Reason::invalid_image, Reason::invalid_image},
    {"Over65535Pixels", indexed_image(256, 256, Bytes(65536)), 1, Reason::invalid_image, Reason::invalid_image},
    {"NoRows", indexed_image(7, 0, {}), 1, Reason::ok, Reason::png_empty_picture},
    {"NoColumnsNoTable", indexed_image(0, 3, {}), 0, Reason::ok, Reason::png_empty_picture},
    {"PixelsWithAnEmptyTable", indexed_image(1, 1, {0}), 0, Reason::table_size, Reason::table_size},
    {"TableOf257", indexed_image(1, 1, {0}), 257, Reason::table_size, Reason::table_size},
    {"IndexEqualToTableSize", indexed_image(2, 1, {0, 2}), 2, Reason::index_outside_table,
     Reason::index_outside_table},
    {"ComponentAbove63", with_component(5, 64), 2, Reason::component_above_63, Reason::component_above_63},
};

class Writers : public testing::TestWithParam<std::tuple<Saver, WriterCase>> {};

TEST_P(Writers, RefuseWhatTheyCannotWriteAndGiveNoBytes)
{
    const auto& [saver, c] = GetParam();
    // The name is a C string, so it is made a std::string to compare text and not pointers. Any
    // row not named Bmp is held to the PNG reason.
    const Reason expected = std::string(saver.name) == "Bmp" ? c.bmp_reason : c.png_reason;
    // Starts with content so that a refusal has something to clear: an encoder that returned early
    // and left these bytes would fail the check below.
    Bytes bytes{1, 2, 3};
    EXPECT_EQ(saver.serialize(view_of(c.image, c.table_size), bytes), expected);
    // This works both ways: a BMP of 7 x 0 is accepted and so must still give bytes.
    EXPECT_EQ(bytes.empty(), expected != Reason::ok);
}

// Two rows by eight cases give 16 tests, with joined names such as BmpNoRows.
INSTANTIATE_TEST_SUITE_P(EveryKind, Writers,
                         testing::Combine(testing::ValuesIn(every_saver), testing::ValuesIn(writer_cases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
