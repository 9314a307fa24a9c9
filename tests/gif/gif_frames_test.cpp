// The frames of animated GIF files: each composed frame of the fixtures of
// tests/data/gif_frames against what Pillow shows of it, the transparent
// index's alpha, frames past the last, the count of frames, and the limits
// of pixels and of the bytes looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp2cbm/gif/gif_decode.h"
#include "bmp2cbm/version.h"
#include "support/bytes.h"
#include "support/failing_allocation.h"
#include "support/gif_builder.h"
#include "support/netpbm_reader.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

#if BMP2CBM_HAVE_GIF

std::string frames_dir() { return std::string(TEST_DATA_DIR) + "/gif_frames/"; }

Bytes fixture(const std::string& name) { return read_bytes(frames_dir() + name + ".gif"); }

DecodeLimits frame_limits(unsigned frame) { return DecodeLimits{max_pixel_count, frame}; }

// The colour of pixel i of picture, palettized or not.
Rgba8 colour_at(const Picture& picture, std::size_t i)
{
    return picture.palettized() ? picture.table.at(picture.indices.at(i)) : picture.pixels.at(i);
}

bool is_empty(const Picture& picture)
{
    return picture.width == 0 && picture.height == 0 && picture.indices.empty() && picture.table.empty() &&
           picture.pixels.empty();
}

// A fixture and the first frame that holds more than 256 colours, from
// which on it is decoded as direct colour (0: none does).
struct FramesCase {
    const char* name;
    unsigned first_direct_frame;
};

void PrintTo(const FramesCase& c, std::ostream* out) { *out << c.name; }

class ComposedFrames : public testing::TestWithParam<FramesCase> {};

// What Pillow shows of each frame (NAME.ppm, NAME.pgm: the frames stacked)
// is what decoding it gives: transparent where Pillow's alpha is 0, else
// opaque and of Pillow's colour at 6 bits.
TEST_P(ComposedFrames, AreWhatPillowShows)
{
    const Bytes file = fixture(GetParam().name);
    const NetpbmPicture rgb = read_netpbm(frames_dir() + GetParam().name + ".ppm");
    const NetpbmPicture alpha = read_netpbm(frames_dir() + GetParam().name + ".pgm");
    ASSERT_EQ(rgb.channels, 3u);
    ASSERT_EQ(alpha.channels, 1u);
    Picture first;
    ASSERT_EQ(decode_gif(file, first), Reason::ok);
    ASSERT_GT(first.height, 0u);
    const std::size_t frames = rgb.height / first.height;
    ASSERT_GT(frames, 1u);
    const std::size_t area = std::size_t{first.width} * first.height;
    for (unsigned frame = 1; frame <= frames; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Picture picture;
        ASSERT_EQ(decode_gif(file, picture, frame_limits(frame)), Reason::ok);
        ASSERT_EQ(picture.width, rgb.width);
        ASSERT_EQ(picture.height, first.height);
        const bool direct = GetParam().first_direct_frame != 0 && frame >= GetParam().first_direct_frame;
        EXPECT_EQ(picture.palettized(), !direct);
        EXPECT_LE(picture.table.size(), 256u);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < area; ++i) {
            const std::size_t shown = (frame - 1) * area + i;
            const Rgba8 colour = colour_at(picture, i);
            const bool transparent = alpha.samples[shown] == 0;
            const bool same = transparent ? colour.alpha == 0
                                          : colour.alpha == 255 && colour.red >> 2 == rgb.samples[3 * shown] >> 2 &&
                                                colour.green >> 2 == rgb.samples[3 * shown + 1] >> 2 &&
                                                colour.blue >> 2 == rgb.samples[3 * shown + 2] >> 2;
            if (!same && differing++ < 5) {
                ADD_FAILURE() << "pixel " << i % picture.width << "," << i / picture.width << ": decoded "
                              << int(colour.red) << "," << int(colour.green) << "," << int(colour.blue) << " alpha "
                              << int(colour.alpha) << ", Pillow " << rgb.samples[3 * shown] << ","
                              << rgb.samples[3 * shown + 1] << "," << rgb.samples[3 * shown + 2] << " alpha "
                              << alpha.samples[shown];
            }
        }
        EXPECT_EQ(differing, 0u);
    }
    unsigned counted = 0;
    EXPECT_EQ(count_gif_frames(file, counted), Reason::ok);
    EXPECT_EQ(counted, frames);
    Picture past;
    past.width = 3;
    EXPECT_EQ(decode_gif(file, past, frame_limits(static_cast<unsigned>(frames) + 1)), Reason::no_such_frame);
    EXPECT_TRUE(is_empty(past));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ComposedFrames, testing::Values(
    FramesCase{"disposal_none", 0},
    FramesCase{"disposal_keep", 0},
    FramesCase{"disposal_background", 0},
    FramesCase{"disposal_background_opaque", 0},
    FramesCase{"disposal_previous", 0},
    FramesCase{"disposal_mixed", 0},
    FramesCase{"colours_256", 0},
    FramesCase{"colours_over_256", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Frame 1 keeps the file's indices and table; only the entry of the
// frame's transparent index (7 in these files) has alpha 0. The IndexedImage
// of the same file holds the same indices, the transparent one too.
TEST(GifTransparentIndex, OnlyItsEntryHasAlphaZero)
{
    const Bytes file = fixture("disposal_keep");
    Picture picture;
    ASSERT_EQ(decode_gif(file, picture), Reason::ok);
    ASSERT_TRUE(picture.palettized());
    for (std::size_t i = 0; i < picture.table.size(); ++i) {
        EXPECT_EQ(picture.table[i].alpha, i == 7 ? 0 : 255) << "entry " << i;
    }
    IndexedImage image;
    ASSERT_EQ(decode_gif(file, image), Reason::ok);
    EXPECT_EQ(picture.indices, image.pixels);
    EXPECT_NE(std::count(image.pixels.begin(), image.pixels.end(), 7), 0);
}

// A transparent index past the table names no entry: every entry stays
// opaque, and a restore to background over it is transparent.
TEST(GifTransparentIndex, PastTheTableLeavesEveryEntryOpaque)
{
    GifPlan plan;
    plan.screen_width = 4;
    plan.screen_height = 2;
    plan.global_table = distinct_gif_colours(2);
    plan.graphics_control = true;  // index 1 transparent before each image
    plan.images.push_back({0, 0, 4, 2, false, {}, {0, 0, 0, 0, 0, 0, 0, 0}});
    plan.images.push_back({0, 0, 4, 2, false, {}, {0, 1, 0, 1, 0, 1, 0, 1}});
    const Bytes file = make_gif(plan);
    Picture picture;
    ASSERT_EQ(decode_gif(file, picture), Reason::ok);
    EXPECT_EQ(picture.table.at(1).alpha, 0);  // the builder's transparent index lies within the table
    Picture second;
    ASSERT_EQ(decode_gif(file, second, frame_limits(2)), Reason::ok);
    // Index 1 of frame 2 leaves frame 1's index 0 below it.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(colour_at(second, i).alpha, 255);
        EXPECT_EQ(colour_at(second, i).red, plan.global_table[0].red);
    }
}

TEST(GifFrames, FrameZeroAndFramesPastTheLastAreNoSuchFrame)
{
    const Bytes file = fixture("disposal_mixed");
    for (const unsigned frame : {0u, 5u, 6u, 1000u}) {
        Picture picture;
        EXPECT_EQ(decode_gif(file, picture, frame_limits(frame)), Reason::no_such_frame) << frame;
        EXPECT_TRUE(is_empty(picture));
    }
}

TEST(GifFrames, FrameTwoOfAOneImageFileIsNoSuchFrame)
{
    Picture picture;
    EXPECT_EQ(decode_gif(read_bytes(std::string(TEST_DATA_DIR) + "/gif_writers/c12_pil.gif"), picture, frame_limits(2)),
              Reason::no_such_frame);
    EXPECT_TRUE(is_empty(picture));
}

// A later image reaching past the screen is drawn only where it lies on
// it; one beside the screen changes nothing.
TEST(GifFrames, LaterImagesAreClippedToTheScreen)
{
    GifPlan plan;
    plan.screen_width = 4;
    plan.screen_height = 2;
    plan.global_table = distinct_gif_colours(4);
    plan.images.push_back({0, 0, 4, 2, false, {}, Bytes(8, 0)});
    plan.images.push_back({2, 1, 3, 2, false, {}, Bytes(6, 2)});
    plan.images.push_back({10, 0, 2, 2, false, {}, Bytes(4, 3)});
    const Bytes file = make_gif(plan);
    const Bytes second = {0, 0, 0, 0, 0, 0, 2, 2};
    for (const unsigned frame : {2u, 3u}) {
        Picture picture;
        ASSERT_EQ(decode_gif(file, picture, frame_limits(frame)), Reason::ok);
        ASSERT_EQ(picture.width * picture.height, 8u);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(colour_at(picture, i).green, plan.global_table[second[i]].green) << "frame " << frame << " pixel " << i;
        }
    }
}

// Counting reads the files of other writers too, and stops at damage with
// the images read whole before it.
struct CountCase {
    const char* name;
    Bytes file;
    Reason reason;
    unsigned frames;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class GifFrameCount : public testing::TestWithParam<CountCase> {};

TEST_P(GifFrameCount, CountsTheImagesReadWhole)
{
    unsigned frames = 99;
    EXPECT_EQ(count_gif_frames(GetParam().file, frames), GetParam().reason);
    EXPECT_EQ(frames, GetParam().frames);
}

Bytes writer_file(const char* name) { return read_bytes(std::string(TEST_DATA_DIR) + "/gif_writers/" + name); }

Bytes cut(Bytes file, std::size_t less)
{
    file.resize(file.size() - less);
    return file;
}

INSTANTIATE_TEST_SUITE_P(Files, GifFrameCount, testing::Values(
    CountCase{"OneImage", writer_file("c12_pil.gif"), Reason::ok, 1},
    CountCase{"PillowTwoImages", writer_file("c12_pil_frames.gif"), Reason::ok, 2},
    CountCase{"ImageMagickTwoImages", writer_file("c12_im_frames.gif"), Reason::ok, 2},
    CountCase{"GifsicleThreeImages", writer_file("c12_gifsicle_merged.gif"), Reason::ok, 3},
    CountCase{"WithoutTrailer", cut(fixture("disposal_mixed"), 1), Reason::gif_truncated, 4},
    CountCase{"CutInTheLastImage", cut(fixture("disposal_mixed"), 5), Reason::gif_truncated, 3},
    CountCase{"TrailerOnly", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, Reason::gif_no_image, 0},
    CountCase{"NotAGif", Bytes{'G', 'I', 'F', '9', '9', 'a'}, Reason::gif_version, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GifExtent, GrowsWithThePixelsAndTheFrame)
{
    EXPECT_EQ(gif_extent({}), max_gif_extent);
    EXPECT_EQ(gif_extent({65535, 1}), max_gif_extent);
    EXPECT_EQ(gif_extent({65536, 1}), 2 * max_gif_extent);
    EXPECT_EQ(gif_extent({4 * 65535, 3}), 12 * max_gif_extent);
    EXPECT_EQ(gif_extent({0, 0}), max_gif_extent);
    EXPECT_EQ(gif_extent({~std::uint64_t{0}, ~0u}), ~std::size_t{0});
}

// Two 2 x 2 images with a comment of about comment_bytes between them.
Bytes frames_apart(std::size_t comment_bytes)
{
    GifPlan plan;
    plan.screen_width = 2;
    plan.screen_height = 2;
    plan.global_table = distinct_gif_colours(4);
    plan.images.push_back({0, 0, 2, 2, false, {}, {0, 1, 2, 3}});
    GifPlan first = plan;
    plan.images.push_back({0, 0, 2, 2, false, {}, {3, 2, 1, 0}});
    const Bytes both = make_gif(plan);
    const std::size_t first_end = make_gif(first).size() - 1;  // less the trailer
    Bytes comment{0x21, 0xFE};
    for (std::size_t written = 0; written < comment_bytes; written += 255) {
        comment.push_back(255);
        comment.insert(comment.end(), 255, 'c');
    }
    comment.push_back(0);
    Bytes file(both.begin(), both.begin() + static_cast<std::ptrdiff_t>(first_end));
    file.insert(file.end(), comment.begin(), comment.end());
    file.insert(file.end(), both.begin() + static_cast<std::ptrdiff_t>(first_end), both.end());
    return file;
}

TEST(GifExtent, ALaterFrameMayLieAsFarAsItsShareOfTheExtent)
{
    const Bytes near = frames_apart(max_gif_extent * 3 / 2);
    const Bytes far = frames_apart(max_gif_extent * 5 / 2);
    Picture picture;
    EXPECT_EQ(decode_gif(far, picture), Reason::ok);  // frame 1 ends before the comment
    EXPECT_EQ(decode_gif(near, picture, frame_limits(2)), Reason::ok);
    EXPECT_EQ(picture.indices, (Bytes{3, 2, 1, 0}));  // frame 2's indices, in the table in force
    EXPECT_EQ(colour_at(picture, 0).red, distinct_gif_colours(4)[3].red);
    EXPECT_EQ(decode_gif(far, picture, frame_limits(2)), Reason::gif_past_extent);
    EXPECT_TRUE(is_empty(picture));
}

TEST(GifLimits, AScreenOfMoreThanMaxPixelsIsRefusedAndAllowedWithMore)
{
    Bytes pixels(300 * 300);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i % 5);
    }
    const Bytes file = make_gif(single_image_gif(300, 300, pixels, distinct_gif_colours(5)));
    Picture picture;
    EXPECT_EQ(decode_gif(file, picture), Reason::gif_screen_too_large);
    EXPECT_EQ(decode_gif(file, picture, {300 * 300 - 1, 1}), Reason::gif_screen_too_large);
    ASSERT_EQ(decode_gif(file, picture, {300 * 300, 1}), Reason::ok);
    EXPECT_EQ(picture.width, 300u);
    EXPECT_EQ(picture.indices, pixels);
    IndexedImage image;
    EXPECT_EQ(decode_gif(file, image), Reason::gif_screen_too_large);
}

// Any prefix of a file decodes frame N as truncated, until it holds the
// frame's last data sub-block, and from there on as the whole file does.
TEST(GifFrames, PrefixesAreTruncatedUntilTheFrameEnds)
{
    const Bytes file = fixture("disposal_mixed");
    for (unsigned frame = 1; frame <= 4; ++frame) {
        Picture whole;
        ASSERT_EQ(decode_gif(file, whole, frame_limits(frame)), Reason::ok);
        std::size_t first_whole = 0;
        for (std::size_t size = 0; size <= file.size(); ++size) {
            Picture part;
            const Reason reason = decode_gif(std::span(file).first(size), part, frame_limits(frame));
            if (first_whole == 0 && reason == Reason::gif_truncated) {
                continue;
            }
            ASSERT_EQ(reason, Reason::ok) << "frame " << frame << " cut at " << size;
            EXPECT_EQ(part.indices, whole.indices) << "frame " << frame << " cut at " << size;
            EXPECT_EQ(part.table.size(), whole.table.size()) << "frame " << frame << " cut at " << size;
            if (first_whole == 0) {
                first_whole = size;
            }
        }
        EXPECT_GT(first_whole, 0u);
        EXPECT_LT(first_whole, file.size()) << "frame " << frame << " needs no trailer";
    }
}

TEST(GifFrames, RunningOutOfMemoryEndsAsNoMemoryAtEveryAllocation)
{
    const Bytes file = fixture("colours_over_256");
    for (unsigned frame = 1; frame <= 2; ++frame) {
        bool empty_on_failure = true;
        expect_every_allocation_failure_handled(
            [&] {
                Picture picture;
                const Reason reason = decode_gif(file, picture, frame_limits(frame));
                empty_on_failure = empty_on_failure && (reason == Reason::ok || is_empty(picture));
                return reason;
            },
            Reason::ok);
        EXPECT_TRUE(empty_on_failure);
    }
}

#else

TEST(GifFramesWithoutGiflib, AreRefused)
{
    const Bytes file = read_bytes(std::string(TEST_DATA_DIR) + "/gif_frames/disposal_keep.gif");
    Picture picture;
    EXPECT_EQ(decode_gif(file, picture, {65535, 2}), Reason::gif_not_built);
    unsigned frames = 7;
    EXPECT_EQ(count_gif_frames(file, frames), Reason::gif_not_built);
    EXPECT_EQ(frames, 0u);
}

#endif

}  // namespace
