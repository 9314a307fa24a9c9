// The savers of every kind that is written: each serializes the record and
// writes the file whole, or leaves the path as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bmp2cbm/bmp/bmp_encode.h"
#include "bmp2cbm/bmp/bmp_file.h"
#include "bmp2cbm/png/png_encode.h"
#include "bmp2cbm/png/png_file.h"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

using Serialize = std::function<Reason(const IndexedImage&, std::size_t, Bytes&)>;
using Save = std::function<Reason(const std::string&, const IndexedImage&, std::size_t)>;

// Holds each format's saver to its serializer: the bytes one returns are the expected content of
// the file the other writes. The test takes both functions from its row, saves once with success,
// then plants known old content and runs three failing saves in the same scratch directory. The
// closing checks rest on that order.
struct Saver {
    const char* name;
    const char* extension;
    Serialize serialize;
    Save save;
};

class Savers : public testing::TestWithParam<Saver> {};

TEST_P(Savers, WriteTheFileWholeOrLeaveThePathAsItWas)
{
    const Saver& saver = GetParam();
    const ScratchDir scratch;
    const IndexedImage image = indexed_image(2, 1, {0, 0});
    const std::string name = std::string("out") + saver.extension;
    const std::string path = (scratch.path / name).string();
    Bytes expected;
    ASSERT_EQ(saver.serialize(image, 1, expected), Reason::ok);
    ASSERT_EQ(saver.save(path, image, 1), Reason::ok);
    EXPECT_EQ(read_bytes(path), expected);

    // Neither format's output looks like these three bytes, so reading them back after the
    // failures shows that the file was not touched.
    write_bytes(path, {'o', 'l', 'd'});
    // With a table of one entry, index 0 is valid and 5 is not, so the picture is refused although
    // the path could be written.
    EXPECT_EQ(saver.save(path, indexed_image(2, 1, {0, 5}), 1), Reason::index_outside_table);
    EXPECT_EQ(saver.save((scratch.path / "missing" / name).string(), image, 1), Reason::save_create_failed);
    const std::string directory = std::string("dir") + saver.extension;
    std::filesystem::create_directory(scratch.path / directory);
    EXPECT_EQ(saver.save((scratch.path / directory).string(), image, 1), Reason::save_is_directory);
    EXPECT_EQ(read_bytes(path), (Bytes{'o', 'l', 'd'}));
    // The absent directory was not created either, and no temporary file stayed.
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{directory, name}));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Savers,
                         testing::Values(Saver{"Bmp", ".bmp", serialize_bmp, save_bmp},
                                         Saver{"Png", ".png", serialize_png, save_png}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
