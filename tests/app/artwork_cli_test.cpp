// End-to-end tests of the artwork options of bmp2cbm's tool mode: a
// transparent key, one palette for several pictures, tiles, fitting the
// size, and reducing colours, checked on the CBM files they write.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "bmp2cbm/bmp2cbm.hpp"
#include "bmp2cbm/version.h"
#include "support/bytes.h"
#include "support/png_builder.h"
#include "support/process.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;

// Channels are 8 bits each. The member order matters: the tests fill this by position, as in
// Rgba{255, 0, 0, 255} for opaque red.
struct Rgba {
    std::uint8_t r, g, b, a;
};

// A width x height RGBA PNG whose pixel at (x, y) is colour(x, y).
template <class Colour>
Bytes rgba_png(std::uint32_t width, std::uint32_t height, Colour colour)
{
    PngPlan plan;
    plan.width = width;
    plan.height = height;
    // Colour type 6 is truecolour with alpha in PNG, so a pixel takes four samples. The loops
    // below must push them as r, g, b, a, left to right and top row first, width * height * 4 in
    // all.
    plan.colour_type = 6;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const Rgba c = colour(x, y);
            for (const std::uint8_t sample : {c.r, c.g, c.b, c.a}) {
                plan.rows.push_back(sample);
            }
        }
    }
    return make_png(plan);
}

// The picture a CBM file shows, one index a pixel, with its palette.
ViewImage viewed(const fs::path& file)
{
    CbmImage cbm;
    // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and so only
    // compile in void functions. After a failure the caller still gets a view, and its own checks
    // may then fail too.
    EXPECT_EQ(decode_cbm(read_bytes(file), cbm), Reason::ok) << file;
    ViewImage view;
    EXPECT_EQ(view_cbm(cbm, view), Reason::ok) << file;
    return view;
}

// The palette is flat, three bytes an entry, so entry 2 is bytes 6, 7 and 8. The components are
// the 6-bit ones, 0 to 63. The index must be below palette.size() / 3, as nothing here checks it.
std::array<std::uint8_t, 3> entry(const ViewImage& view, std::size_t index)
{
    return {view.palette[3 * index], view.palette[3 * index + 1], view.palette[3 * index + 2]};
}

// GoogleTest builds a new fixture for each test, so no test sees another's files. The program is
// started with the scratch directory as its place, which is why arguments can be bare names while
// the checks go through scratch.path.
class ArtworkOptions : public ::testing::Test {
protected:
    ProcessResult run(const std::vector<std::string>& arguments)
    {
        return run_in(scratch.path, BMP2CBM_PATH, arguments);
    }

    ScratchDir scratch;
};

// A ring of red and green on a transparent ground that stores black.
Rgba sprite_pixel(std::uint32_t x, std::uint32_t y)
{
    // The casts come before the subtraction: in unsigned arithmetic, 3 - 8 would wrap round
    // instead of giving -5.
    const int dx = static_cast<int>(x) - 8, dy = static_cast<int>(y) - 8;
    // This is the squared distance from the centre (8, 8), so the limits 49 and 16 are radii 7 and
    // 4. In column 8, row 12 gives 16 and is green, row 15 gives 49 and is red, row 16 gives 64
    // and is transparent.
    const int distance = dx * dx + dy * dy;
    if (distance > 49) {
        return {0, 0, 0, 0};
    }
    return distance > 16 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
}

TEST_F(ArtworkOptions, TransparentPixelsTakeEntryZeroAndNoOpaquePixelDoes)
{
    write_bytes(scratch.path / "sprite.png", rgba_png(17, 17, sprite_pixel));
    // Without a key the picture is still converted with status 0; the transparent pixels only
    // cause a warning.
    const ProcessResult warned = run({"-o", "plain.cbm", "sprite.png"});
    EXPECT_EQ(warned.exit_status, 0);
    EXPECT_NE(warned.standard_error.find("warning: transparent pixels keep their stored colours"), std::string::npos);

    ASSERT_EQ(run({"--transparent=ff00ff", "-o", "keyed.cbm", "sprite.png"}).exit_status, 0);
    const ViewImage view = viewed(scratch.path / "keyed.cbm");
    // The key ff00ff is stored in 6 bits a component: 255 >> 2 = 63.
    EXPECT_EQ(entry(view, 0), (std::array<std::uint8_t, 3>{63, 0, 63}));
    for (std::uint32_t y = 0; y < 17; ++y) {
        for (std::uint32_t x = 0; x < 17; ++x) {
            // Comparing the two conditions checks both directions at once: a transparent pixel
            // must have index 0, and an opaque one must not.
            EXPECT_EQ(view.pixels[y * 17 + x] == 0, sprite_pixel(x, y).a == 0) << x << "," << y;
        }
    }
}

TEST_F(ArtworkOptions, AnOpaquePixelOfTheKeyColourIsRefused)
{
    // Pixel 0 is transparent and pixels 1 to 3 are opaque in the key colour, so the first clash,
    // which the message must name, is at 1,0.
    write_bytes(scratch.path / "clash.png", rgba_png(4, 1, [](std::uint32_t x, std::uint32_t) {
                    return x == 0 ? Rgba{0, 0, 0, 0} : Rgba{255, 0, 255, 255};
                }));
    // The key is written with a leading # here and without one in the test above, so both
    // spellings stay covered.
    const ProcessResult result = run({"--transparent=#ff00ff", "-o", "clash.cbm", "clash.png"});
    EXPECT_EQ(result.exit_status, CONVERTER_EXIT_NOT_AS_ASKED);
    EXPECT_NE(result.standard_error.find("at 1,0"), std::string::npos) << result.standard_error;
    EXPECT_FALSE(fs::exists(scratch.path / "clash.cbm"));
}

TEST_F(ArtworkOptions, SharedOrGivenPaletteGivesEqualColoursEqualIndices)
{
    write_bytes(scratch.path / "a.png", rgba_png(4, 1, [](std::uint32_t x, std::uint32_t) {
                    return x < 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
                }));
    write_bytes(scratch.path / "b.png", rgba_png(4, 1, [](std::uint32_t x, std::uint32_t) {
                    return x < 2 ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 255, 255};
                }));
    fs::create_directory(scratch.path / "shared");
    ASSERT_EQ(run({"--shared-palette", "--write-palette=run.gpl", "-d", "shared", "a.png", "b.png"}).exit_status, 0);
    const ViewImage a = viewed(scratch.path / "shared/a.cbm");
    const ViewImage b = viewed(scratch.path / "shared/b.cbm");
    // Red and blue from a.png with green and blue from b.png make three colours; blue counts once.
    // Each file holds all three, though its picture uses two.
    EXPECT_EQ(a.colour_count, 3);
    EXPECT_EQ(a.colour_count, b.colour_count);
    EXPECT_EQ(a.palette, b.palette);
    EXPECT_EQ(a.pixels[3], b.pixels[3]);  // blue in both

    // The written palette, given back, stores the same palette whole.
    fs::create_directory(scratch.path / "given");
    // Only a.png is converted this time, and it has no green. The files can be equal only if the
    // unused entry is kept and the order of the entries survives the trip through run.gpl.
    ASSERT_EQ(run({"--palette=run.gpl", "-d", "given", "a.png"}).exit_status, 0);
    EXPECT_EQ(read_bytes(scratch.path / "given/a.cbm"), read_bytes(scratch.path / "shared/a.cbm"));

    // A colour the palette lacks is named.
    write_bytes(scratch.path / "white.png", rgba_png(1, 1, [](auto, auto) { return Rgba{255, 255, 255, 255}; }));
    const ProcessResult missing = run({"--palette=run.gpl", "-o", "w.cbm", "white.png"});
    EXPECT_EQ(missing.exit_status, CONVERTER_EXIT_NOT_AS_ASKED);
    // The message names the colour in 6-bit components, so 255 appears as 63.
    EXPECT_NE(missing.standard_error.find("63,63,63"), std::string::npos) << missing.standard_error;
}

TEST_F(ArtworkOptions, TilesCoverTheSheetEachEqualToItsPart)
{
    // The division comes first, giving blocks of one colour, 64 wide and 48 high. Red and green
    // step by 24 up to 9 * 24 = 216, which is 6 after the shift to 6 bits, so the 100 colours stay
    // distinct. As 48 is not the tile height, colours change inside tiles and a vertical shift
    // would show.
    const auto colour = [](std::uint32_t x, std::uint32_t y) {
        return Rgba{static_cast<std::uint8_t>(x / 64 * 24), static_cast<std::uint8_t>(y / 48 * 24), 128, 255};
    };
    write_bytes(scratch.path / "sheet.png", rgba_png(640, 480, colour));
    EXPECT_EQ(run({"sheet.png"}).standard_output, "");
    const ProcessResult refused = run({"-o", "x.cbm", "sheet.png"});
    EXPECT_EQ(refused.exit_status, CONVERTER_EXIT_TOO_LARGE);
    EXPECT_NE(refused.standard_error.find("too large: 640x480 = 307,200 pixels, at most 65,535 fit"),
              std::string::npos);

    fs::create_directory(scratch.path / "tiles");
    ASSERT_EQ(run({"--tiles=64x64", "-d", "tiles", "sheet.png"}).exit_status, 0);
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(scratch.path / "tiles")) {
        names.push_back(file.path().filename().string());
    }
    // 640 / 64 gives 10 columns and 480 / 64 = 7.5 gives 8 rows, the last one partial: 80 files.
    // Counting the directory also catches extra ones, which the loop by name below would miss.
    ASSERT_EQ(names.size(), 80U);
    for (std::uint32_t row = 0; row < 8; ++row) {
        for (std::uint32_t column = 0; column < 10; ++column) {
            // Rows and columns have two digits, counted from 0: row 7, column 3 is
            // sheet.r07c03.cbm. The fixed "c0" holds only while there are at most 10 columns.
            const std::string name = "sheet.r" + std::string(row < 10 ? "0" : "") + std::to_string(row) + "c0" +
                                     std::to_string(column) + ".cbm";
            const ViewImage tile = viewed(scratch.path / "tiles" / name);
            ASSERT_EQ(tile.width, 64);
            // Row 7 starts at y = 448 and has 32 of the 480 lines left; the tile is cut short, not
            // padded.
            ASSERT_EQ(tile.height, row == 7 ? 32 : 64) << name;
            // A step of 7 keeps the check quick and still reaches both edges of a 64-pixel side,
            // as 9 * 7 = 63.
            for (std::uint32_t y = 0; y < tile.height; y += 7) {
                for (std::uint32_t x = 0; x < tile.width; x += 7) {
                    // The tile's own coordinates are moved back to the sheet. In row 2, column 3,
                    // the pixel (0, 7) is (192, 135) on the sheet, colour (72, 48, 128), stored as
                    // (18, 12, 32).
                    const Rgba expected = colour(column * 64 + x, row * 64 + y);
                    EXPECT_EQ(entry(tile, tile.pixels[y * tile.width + x]),
                              (std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(expected.r >> 2),
                                                           static_cast<std::uint8_t>(expected.g >> 2),
                                                           static_cast<std::uint8_t>(expected.b >> 2)}))
                        << name << " " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(ArtworkOptions, FitSizeKeepsTheAspectWithinAPixel)
{
    write_bytes(scratch.path / "photo.png",
                rgba_png(1920, 1080, [](std::uint32_t x, std::uint32_t) { return Rgba{static_cast<std::uint8_t>(x / 8), 0, 0, 255}; }));
    for (const char* option : {"--fit-size", "--fit-size=pixels"}) {
        const ProcessResult result = run({option, "-c", "255", "-o", "fit.cbm", "photo.png"});
        ASSERT_EQ(result.exit_status, 0) << option << result.standard_error;
        const ViewImage view = viewed(scratch.path / "fit.cbm");
        // A 16:9 picture can come as near the limit as 341 x 192 = 65,472 pixels.
        EXPECT_LE(std::uint32_t{view.width} * view.height, 65535U) << option;
        // The height is compared with the one the width calls for, leaving a pixel for rounding:
        // 341 * 1080 / 1920 is 191.8, so 192 passes.
        EXPECT_LE(std::fabs(view.width * 1080.0 / 1920.0 - view.height), 1.0) << option << " " << view.width << "x"
                                                                              << view.height;
    }
}

TEST_F(ArtworkOptions, ColoursReducePicturesWithTooManyAndKeepExactOnes)
{
    // Steps of 4 survive the reduction to 6 bits, since x * 4 >> 2 is x again. All 64 * 64 = 4,096
    // pixels therefore differ in colour, the number the refusal must name.
    write_bytes(scratch.path / "many.png", rgba_png(64, 64, [](std::uint32_t x, std::uint32_t y) {
                    return Rgba{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 0, 255};
                }));
    const ProcessResult refused = run({"-o", "many.cbm", "many.png"});
    EXPECT_EQ(refused.exit_status, CONVERTER_EXIT_TOO_MANY_COLOURS);
    EXPECT_NE(refused.standard_error.find("4,096 colours"), std::string::npos) << refused.standard_error;
    EXPECT_NE(refused.standard_error.find("--colours"), std::string::npos);

    const ProcessResult reduced = run({"-v", "-c", "16", "--fit-runs", "-o", "many.cbm", "many.png"});
    EXPECT_EQ(reduced.exit_status, 0) << reduced.standard_error;
    EXPECT_NE(reduced.standard_output.find(", PSNR "), std::string::npos) << reduced.standard_output;
    const ViewImage view = viewed(scratch.path / "many.cbm");
    EXPECT_LE(view.colour_count, 16);
    EXPECT_EQ(view.width, 64);  // the runs fit: the picture is kept

    // A picture of few colours gives the bytes it gives without the option.
    write_bytes(scratch.path / "few.png", rgba_png(8, 2, [](std::uint32_t x, std::uint32_t) {
                    return x < 4 ? Rgba{10, 20, 30, 255} : Rgba{200, 100, 0, 255};
                }));
    ASSERT_EQ(run({"-c", "255", "-o", "few-reduced.cbm", "few.png"}).exit_status, 0);
    ASSERT_EQ(run({"-o", "few-exact.cbm", "few.png"}).exit_status, 0);
    EXPECT_EQ(read_bytes(scratch.path / "few-reduced.cbm"), read_bytes(scratch.path / "few-exact.cbm"));
}

TEST_F(ArtworkOptions, FramesAreWrittenEachWithOnePaletteAndWarningsSaidOnce)
{
    // The skip happens at run time, so the test is still compiled and reported in a build without
    // GIF.
    if (!BMP2CBM_HAVE_GIF) {
        GTEST_SKIP() << "GIF is left out of this build: install libgif-dev (Debian) and configure again";
    }
    const fs::path gif = fs::path(TEST_DATA_DIR) / "gif_frames/disposal_keep.gif";
    const ProcessResult first = run({"-o", "first.cbm", gif.string()});
    EXPECT_EQ(first.exit_status, 0);
    EXPECT_NE(first.standard_error.find("warning: only the first of 3 frames is read"), std::string::npos);

    fs::create_directory(scratch.path / "frames");
    const ProcessResult all = run({"--frames", "--fit-runs", "-d", "frames", gif.string()});
    EXPECT_EQ(all.exit_status, 0) << all.standard_error;
    const std::string warning = "warning: transparent pixels keep their stored colours";
    const std::size_t at = all.standard_error.find(warning);
    EXPECT_NE(at, std::string::npos) << all.standard_error;
    // Searching again from at + 1 finds a second copy of the warning. This proves "once" only
    // together with the check above: if at were npos, at + 1 would wrap to 0 and this line would
    // pass with no warning at all.
    EXPECT_EQ(all.standard_error.find(warning, at + 1), std::string::npos) << all.standard_error;
    std::vector<ViewImage> frames;
    // Frame files are numbered from 01, unlike tiles, which start at 00.
    for (const char* name : {"disposal_keep.f01.cbm", "disposal_keep.f02.cbm", "disposal_keep.f03.cbm"}) {
        frames.push_back(viewed(scratch.path / "frames" / name));
    }
    EXPECT_EQ(frames[0].palette, frames[1].palette);
    EXPECT_EQ(frames[1].palette, frames[2].palette);
    for (const ViewImage& frame : frames) {  // --fit-runs keeps every frame's pixels
        EXPECT_EQ(frame.width, 8);
        EXPECT_EQ(frame.height, 6);
    }
}

}  // namespace
