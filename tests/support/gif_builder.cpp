/*
 * Turns a plan of a GIF into three things a test can compare: the file itself, the picture a
 * decoder should get from it, and the byte offsets at which its first parts end. The picture and
 * the offsets are worked out by arithmetic on the plan alone, so they do not depend on giflib and
 * exist in builds without it. Both sides must agree on one rule, that a table is stored with a
 * power of two of entries, and share a single helper for it. Writing passes one giflib handle
 * through screen, comment and images in file order, while a callback gathers the bytes.
 */
#include "support/bytes.h"
#include "support/gif_builder.h"

#include "bmp2cbm/version.h"

#include <algorithm>

#if BMP2CBM_HAVE_GIF
#include <gif_lib.h>

#include <memory>
#endif

using namespace bmp2cbm;

namespace {

// Entries of the table as stored: 2^n, at least 2.
std::size_t stored_entries(const GifTable& table)
{
    // Doubles from 2 until the table fits: 5 colours give 2, 4, 8. An empty table also gives 2, so
    // callers that count bytes must test for it first.
    std::size_t entries = 2;
    while (entries < table.size()) {
        entries *= 2;
    }
    return entries;
}

std::size_t table_bytes(const GifTable& table) { return table.empty() ? 0 : 3 * stored_entries(table); }

}  // namespace

GifTable distinct_gif_colours(std::size_t count)
{
    GifTable table(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The multipliers are odd, so each component runs through all 256 values before it
        // repeats: colours differ up to a count of 256 and start again from there. Entry 0 is 17,
        // 101, 202 and entry 1 is 70, 198, 231.
        table[i] = {static_cast<std::uint8_t>(i * 53 + 17), static_cast<std::uint8_t>(i * 97 + 101),
                    static_cast<std::uint8_t>(i * 29 + 202)};
    }
    return table;
}

GifPlan single_image_gif(std::uint16_t width, std::uint16_t height, std::vector<std::uint8_t> pixels,
                         GifTable table)
{
    GifPlan plan;
    plan.screen_width = width;
    plan.screen_height = height;
    plan.global_table = std::move(table);
    plan.images.push_back({0, 0, width, height, false, {}, std::move(pixels)});
    return plan;
}

IndexedImage expected_gif_picture(const GifPlan& plan)
{
    // at() throws for a plan without images, so a plan needs at least one.
    const GifImagePlan& first = plan.images.at(0);
    const GifTable& table = first.local_table.empty() ? plan.global_table : first.local_table;
    IndexedImage picture;
    picture.width = plan.screen_width;
    picture.height = plan.screen_height;
    // Compared with the stored size, not the given one: with 3 colours, index 3 is a black filler
    // entry and stays, while index 4 becomes 0.
    const std::uint8_t background = plan.background < stored_entries(table) ? plan.background : 0;
    picture.pixels.assign(std::size_t{plan.screen_width} * plan.screen_height, background);
    for (std::size_t y = 0; y < first.height; ++y) {
        for (std::size_t x = 0; x < first.width; ++x) {
            const std::size_t screen_x = first.left + x;
            const std::size_t screen_y = first.top + y;
            // An image may reach past the screen; what lies outside is dropped.
            if (screen_x < plan.screen_width && screen_y < plan.screen_height) {
                picture.pixels[screen_y * plan.screen_width + screen_x] = first.pixels[y * first.width + x];
            }
        }
    }
    // Entries behind the table stay black, which also covers the filler entries.
    picture.palette.fill(0);
    for (std::size_t i = 0; i < table.size(); ++i) {
        picture.palette[3 * i] = to_6_bits(table[i].red);
        picture.palette[3 * i + 1] = to_6_bits(table[i].green);
        picture.palette[3 * i + 2] = to_6_bits(table[i].blue);
    }
    return picture;
}

// 6 bytes of signature and 7 of screen descriptor come before the table; 3 colours are stored as
// 4, so the end is 13 + 12 = 25.
std::size_t gif_screen_end(const GifPlan& plan) { return 13 + table_bytes(plan.global_table); }

std::size_t gif_first_descriptor_end(const GifPlan& plan)
{
    std::size_t end = gif_screen_end(plan);
    if (!plan.comment.empty()) {
        // Introducer and label take 2 bytes, each started block of 255 characters a length byte,
        // and the terminator 1: 300 characters take 2 + 2 + 300 + 1 = 305.
        end += 2 + (plan.comment.size() + 254) / 255 + plan.comment.size() + 1;
    }
    if (plan.graphics_control) {
        end += 8;
    }
    // The separator byte and 9 bytes of descriptor come before the local table.
    return end + 10 + table_bytes(plan.images.at(0).local_table);
}

#if BMP2CBM_HAVE_GIF

namespace {

// giflib's output callback: UserData is the buffer given to EGifOpen, and returning count reports
// every byte as written.
int append_bytes(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto& out = *static_cast<Bytes*>(gif->UserData);
    out.insert(out.end(), bytes, bytes + count);
    return count;
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using Map = std::unique_ptr<ColorMapObject, MapDeleter>;

// Null stands both for an empty table and for a failed allocation, so callers look at the table to
// tell them apart.
Map map_of(const GifTable& table)
{
    if (table.empty()) {
        return nullptr;
    }
    std::vector<GifColorType> colours;
    for (const GifColour& c : table) {
        colours.push_back({c.red, c.green, c.blue});
    }
    // giflib makes tables of 2^n entries only: black entries fill up.
    colours.resize(stored_entries(table), GifColorType{0, 0, 0});
    return Map(GifMakeMapObject(static_cast<int>(colours.size()), colours.data()));
}

// The rows of an image in the order they are stored.
std::vector<std::size_t> stored_row_order(const GifImagePlan& image)
{
    std::vector<std::size_t> rows;
    if (!image.interlaced) {
        for (std::size_t y = 0; y < image.height; ++y) {
            rows.push_back(y);
        }
        return rows;
    }
    // Four passes, each with its first row and step; 10 rows are stored as 0 8, 4, 2 6, 1 3 5 7 9.
    static constexpr std::size_t first[] = {0, 4, 2, 1};
    static constexpr std::size_t step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (std::size_t y = first[pass]; y < image.height; y += step[pass]) {
            rows.push_back(y);
        }
    }
    return rows;
}

bool put_image(GifFileType* gif, const GifPlan& plan, const GifImagePlan& image)
{
    if (plan.graphics_control) {
        const GifByteType control[4] = {0x01, 0, 0, 1};
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR) {
            return false;
        }
    }
    const Map local = map_of(image.local_table);
    if (!image.local_table.empty() && !local) {
        return false;
    }
    // giflib 5.2's encoder drops, without freeing it, the copy it keeps of
    // the previous image's local table when the next image has none.
    if (!local && gif->Image.ColorMap != nullptr) {
        GifFreeMapObject(gif->Image.ColorMap);
        // Cleared so that giflib does not reach the freed map through gif again.
        gif->Image.ColorMap = nullptr;
    }
    if (EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, image.interlaced, local.get()) ==
        GIF_ERROR) {
        return false;
    }
    // EGifPutLine takes a pointer to writable pixels, so each row goes through this copy and the
    // plan stays unchanged.
    Bytes row(image.width);
    for (const std::size_t y : stored_row_order(image)) {
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * image.width), image.width, row.begin());
        if (EGifPutLine(gif, row.data(), image.width) == GIF_ERROR) {
            return false;
        }
    }
    return true;
}

bool put_file(GifFileType* gif, const GifPlan& plan)
{
    // Must come before the screen descriptor, since giflib writes the signature together with it.
    EGifSetGifVersion(gif, true);
    const Map global = map_of(plan.global_table);
    if (!plan.global_table.empty() && !global) {
        return false;
    }
    if (EGifPutScreenDesc(gif, plan.screen_width, plan.screen_height, 8, plan.background, global.get()) ==
        GIF_ERROR) {
        return false;
    }
    if (!plan.comment.empty() && EGifPutComment(gif, plan.comment.c_str()) == GIF_ERROR) {
        return false;
    }
    return std::all_of(plan.images.begin(), plan.images.end(),
                       [&](const GifImagePlan& image) { return put_image(gif, plan, image); });
}

}  // namespace

Bytes make_gif(const GifPlan& plan)
{
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, append_bytes, &error);
    if (gif == nullptr) {
        return {};
    }
    const bool written = put_file(gif, plan);
    // The close stands first in the condition so that it also runs, and releases gif, after a
    // failed write.
    if (EGifCloseFile(gif, &error) == GIF_ERROR || !written) {
        return {};
    }
    return out;
}

#else

Bytes make_gif(const GifPlan&) { return {}; }

#endif
