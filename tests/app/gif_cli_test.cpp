// bmp2cbm on GIF files: a fixture converted (or, in a build without giflib,
// refused as unsupported), and what hostile GIF files cost: data sub-blocks
// that go on for megabytes, a screen of billions of pixels, a 1 GiB sparse
// file holding a small GIF.
#include <gtest/gtest.h>

#include <algorithm>

#include "bmp2cbm/gif/gif_decode.h"
#include "bmp2cbm/version.h"
#include "support/bytes.h"
#include "support/gif_builder.h"
#include "support/measured_run.h"
#include "support/process.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path fixture = fs::path(TEST_DATA_DIR) / "gif_writers" / "c12_pil.gif";

#if BMP2CBM_HAVE_GIF

TEST(GifCli, ConvertsAGifFileNamedAfterIt)
{
    ScratchDir scratch;
    const Bytes gif = read_bytes(fixture);
    write_bytes(scratch.path / "sprite.gif", gif);
    const ProcessResult result = run_in(scratch.path, BMP2CBM_PATH, {"sprite.gif"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error, "");
    const ExpectedConversion expected = expected_conversion(gif);
    EXPECT_EQ(result.standard_output, expected.printed);
    EXPECT_EQ(read_bytes(scratch.path / "sprite.cbm"), expected.cbm);
}

using bmp2cbm::max_gif_extent;

constexpr std::uintmax_t gibibyte = std::uintmax_t{1} << 30;
constexpr int too_large = 7;  // bmp2cbm's exit status

// A header refused, or a small GIF in a huge file converted, costs the
// one read (one_read). Data sub-blocks going on past the extent cost the
// same read, and giflib goes through what was read once.
constexpr CostAllowance reads_up_to_the_extent = reads_to_the_extent(4 * 1024);

Bytes patterned(std::size_t width, std::size_t height, std::size_t count)
{
    Bytes pixels(width * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i / 5) % count);
    }
    return pixels;
}

Bytes small_gif(std::uint16_t width, std::uint16_t height)
{
    return make_gif(single_image_gif(width, height, patterned(width, height, 9), distinct_gif_colours(16)));
}

// A 1 x 1 image whose data sub-blocks, 255 bytes each, go on to past total
// bytes before their terminator.
Bytes endless_data_blocks(std::size_t total)
{
    Bytes file = make_gif(single_image_gif(1, 1, {1}, distinct_gif_colours(2)));
    Bytes block(256, 0x55);
    block[0] = 255;
    Bytes blocks;
    blocks.reserve(total + block.size());
    while (file.size() + blocks.size() < total) {
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    // The file ends in the block terminator and the trailer.
    file.insert(file.end() - 2, blocks.begin(), blocks.end());
    return file;
}

class GifCost : public testing::Test {
protected:
    // Checks the cost of converting input against that of a small GIF in
    // the same directory.
    void expect_costs_like_a_small_gif(const std::string& input, int expected_exit_status,
                                       const CostAllowance& allowed, const std::string& what)
    {
        write_bytes(scratch.path / "small.gif", small_gif(16, 16));
        const Cost small = cost_of_runs(scratch.path.string(), "small.gif", 0);
        const Cost cost = cost_of_runs(scratch.path.string(), input, expected_exit_status);
        expect_cost_bounded(cost, small, allowed, what);
    }

    ScratchDir scratch;
};

TEST_F(GifCost, DataBlocksGoingOnForMegabytesAreRefusedAtTheExtent)
{
    write_bytes(scratch.path / "endless.gif", endless_data_blocks(std::size_t{8} << 20));
    expect_costs_like_a_small_gif("endless.gif", too_large, reads_up_to_the_extent,
                                  "8 MiB of data sub-blocks behind a 1 x 1 image");
    EXPECT_FALSE(fs::exists(scratch.path / "endless.cbm"));
}

TEST_F(GifCost, AScreenOfBillionsOfPixelsIsRefusedUnread)
{
    Bytes file = small_gif(4, 4);
    file[6] = file[7] = file[8] = file[9] = 0xFF;  // a screen of 65,535 x 65,535
    write_bytes(scratch.path / "huge.gif", file);
    fs::resize_file(scratch.path / "huge.gif", gibibyte);
    expect_costs_like_a_small_gif("huge.gif", too_large, one_read, "a 65,535 x 65,535 screen in a 1 GiB file");
    EXPECT_FALSE(fs::exists(scratch.path / "huge.cbm"));
}

TEST_F(GifCost, AnImageOfBillionsOfPixelsIsRefusedUnread)
{
    const GifPlan plan = single_image_gif(4, 4, patterned(4, 4, 9), distinct_gif_colours(16));
    Bytes file = make_gif(plan);
    const std::size_t size_at = gif_screen_end(plan) + 5;
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(size_at), 4, std::uint8_t{0xFF});
    write_bytes(scratch.path / "huge.gif", file);
    fs::resize_file(scratch.path / "huge.gif", gibibyte);
    expect_costs_like_a_small_gif("huge.gif", too_large, one_read, "a 65,535 x 65,535 image in a 1 GiB file");
    EXPECT_FALSE(fs::exists(scratch.path / "huge.cbm"));
}

TEST_F(GifCost, ASparseGibibyteFileWithASmallGifConvertsCheaply)
{
    const Bytes gif = small_gif(32, 20);
    write_bytes(scratch.path / "sparse.gif", gif);
    fs::resize_file(scratch.path / "sparse.gif", gibibyte);
    expect_costs_like_a_small_gif("sparse.gif", 0, one_read, "1 GiB sparse file, 32 x 20 GIF");
    EXPECT_EQ(read_bytes(scratch.path / "sparse.cbm"), expected_conversion(gif).cbm);
}

#else

TEST(GifCli, AGifFileIsRefusedAsUnsupported)
{
    ScratchDir scratch;
    write_bytes(scratch.path / "sprite.gif", read_bytes(fixture));
    expect_silent_exit(run_in(scratch.path, BMP2CBM_PATH, {"sprite.gif"}), 6);  // unsupported
    EXPECT_FALSE(fs::exists(scratch.path / "sprite.cbm"));
}

TEST(GifCost, Skip)
{
    GTEST_SKIP() << "GIF is left out of this build: install libgif-dev (Debian) and configure again";
}

#endif

}  // namespace
