// bmp2cbm on GIF files: a fixture converted (or, in a build without giflib,
// refused as unsupported), and what hostile GIF files cost: data sub-blocks
// that go on for megabytes, a screen of billions of pixels, a 1 GiB sparse
// file holding a small GIF.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <limits>

#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/gif/gif_decode.h"
#include "gif_builder.h"
#include "measured_run.h"
#include "process.h"
#include "sanitized.h"
#include "scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using std::chrono::microseconds;

const fs::path fixture = fs::path(TEST_DATA_DIR) / "gif_writers" / "c12_pil.gif";

ProcessResult convert_in(const ScratchDir& scratch, const std::string& input)
{
    return convert_measured(scratch.path.string(), input);
}

#if BMP2CBM_HAVE_GIF

// The CBM file and printed length bmp2cbm must give for gif, made in memory.
struct Conversion {
    Bytes cbm;
    std::string printed;
};

Conversion expected_conversion(const Bytes& gif)
{
    IndexedImage image;
    CbmImage cbm;
    std::uint32_t encoded_length = 0;
    EXPECT_EQ(decode_gif(gif, image), LOAD_OK);
    EXPECT_EQ(build_cbm(image, cbm, encoded_length), ENCODE_OK);
    return {serialize_cbm(cbm), std::to_string(encoded_length)};
}

TEST(GifCli, ConvertsAGifFileNamedAfterIt)
{
    ScratchDir scratch;
    const Bytes gif = read_bytes(fixture);
    write_bytes(scratch.path / "sprite.gif", gif);
    const ProcessResult result = convert_in(scratch, "sprite.gif");
    EXPECT_EQ(result.exit_status, 0);
    const Conversion expected = expected_conversion(gif);
    EXPECT_EQ(result.standard_output, expected.printed);
    EXPECT_EQ(read_bytes(scratch.path / "sprite.cbm"), expected.cbm);
}

// Sanitizers add their own memory and time to every run (sanitized.h), so
// the absolute limits hold only for a plain build; the limits relative to a
// small run hold for both.
constexpr std::uintmax_t gibibyte = std::uintmax_t{1} << 30;
// The loader reads at most max_gif_extent (1 MiB) into a buffer that
// doubles, so a refused file may cost a few MiB more than a small one, and
// ten times as long plus 50 ms; reading on would take gigabytes or seconds.
constexpr long extra_rss_allowed_kib = 4 * 1024;
constexpr long peak_rss_limit_kib = 16 * 1024;
constexpr microseconds wall_time_limit{50'000};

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
    Cost cost_of(const std::string& input, int expected_exit_status)
    {
        return cost_of_runs(scratch.path.string(), input, expected_exit_status);
    }

    void expect_cost_bounded(const std::string& input, int expected_exit_status, const char* what)
    {
        write_bytes(scratch.path / "small.gif", small_gif(16, 16));
        const Cost small = cost_of("small.gif", 0);
        const Cost cost = cost_of(input, expected_exit_status);
        std::cout << what << ": peak RSS " << cost.peak_rss_kib << " KiB, " << cost.wall_time.count()
                  << " us; a small file: " << small.peak_rss_kib << " KiB, " << small.wall_time.count()
                  << " us\n";
        EXPECT_LE(cost.peak_rss_kib, small.peak_rss_kib + extra_rss_allowed_kib) << what;
        EXPECT_LE(cost.wall_time, 10 * small.wall_time + microseconds{50'000}) << what;
        if (!sanitized) {
            EXPECT_LT(cost.peak_rss_kib, peak_rss_limit_kib) << what;
            EXPECT_LT(cost.wall_time, wall_time_limit) << what;
        }
    }

    ScratchDir scratch;
};

constexpr int too_large = 1 + LOAD_TOO_LARGE;

TEST_F(GifCost, DataBlocksGoingOnForMegabytesAreRefusedAtTheExtent)
{
    write_bytes(scratch.path / "endless.gif", endless_data_blocks(std::size_t{8} << 20));
    expect_cost_bounded("endless.gif", too_large, "8 MiB of data sub-blocks behind a 1 x 1 image");
    EXPECT_FALSE(fs::exists(scratch.path / "endless.cbm"));
}

TEST_F(GifCost, AScreenOfBillionsOfPixelsIsRefusedUnread)
{
    Bytes file = small_gif(4, 4);
    file[6] = file[7] = file[8] = file[9] = 0xFF;  // a screen of 65,535 x 65,535
    write_bytes(scratch.path / "huge.gif", file);
    fs::resize_file(scratch.path / "huge.gif", gibibyte);
    expect_cost_bounded("huge.gif", too_large, "a 65,535 x 65,535 screen in a 1 GiB file");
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
    expect_cost_bounded("huge.gif", too_large, "a 65,535 x 65,535 image in a 1 GiB file");
}

TEST_F(GifCost, ASparseGibibyteFileWithASmallGifConvertsCheaply)
{
    const Bytes gif = small_gif(32, 20);
    write_bytes(scratch.path / "sparse.gif", gif);
    fs::resize_file(scratch.path / "sparse.gif", gibibyte);
    expect_cost_bounded("sparse.gif", 0, "1 GiB sparse file, 32 x 20 GIF");
    EXPECT_EQ(read_bytes(scratch.path / "sparse.cbm"), expected_conversion(gif).cbm);
}

#else

TEST(GifCli, AGifFileIsRefusedAsUnsupported)
{
    ScratchDir scratch;
    write_bytes(scratch.path / "sprite.gif", read_bytes(fixture));
    const ProcessResult result = convert_in(scratch, "sprite.gif");
    EXPECT_EQ(result.exit_status, 1 + LOAD_UNSUPPORTED);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_FALSE(fs::exists(scratch.path / "sprite.cbm"));
}

TEST(GifCost, Skip)
{
    GTEST_SKIP() << "GIF is left out of this build: install libgif-dev (Debian) and configure again";
}

#endif

}  // namespace
