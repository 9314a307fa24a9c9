#include "support/bytes.h"
#include "support/sample_gifs.h"

#include "bmp2cbm/version.h"
#include "support/gif_builder.h"

using namespace bmp2cbm;

#if BMP2CBM_HAVE_GIF

namespace {

Bytes patterned(std::size_t width, std::size_t height, std::size_t count)
{
    Bytes pixels(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            pixels[y * width + x] = static_cast<std::uint8_t>((x / 2 + 3 * y) % count);
        }
    }
    return pixels;
}

// The bytes that carry pixels end with the first image's block
// terminator, which is where the file of that image alone ends, less its
// trailer. The headers the damage tests change run to the end of the first
// image's descriptor and local table.
SamplePicture sample(std::string name, const GifPlan& plan)
{
    GifPlan first_only = plan;
    first_only.images.resize(1);
    const Bytes first_file = make_gif(first_only);
    return {std::move(name), make_gif(plan), expected_gif_picture(plan), first_file.size() - 1,
            gif_first_descriptor_end(plan)};
}

GifPlan interlaced_on_background()
{
    GifPlan plan;
    plan.screen_width = 9;
    plan.screen_height = 12;
    plan.background = 3;
    plan.global_table = distinct_gif_colours(4);
    plan.comment = "made for the damage tests";
    plan.graphics_control = true;
    GifImagePlan first{2, 1, 6, 10, true, distinct_gif_colours(8), patterned(6, 10, 8)};
    first.local_table.erase(first.local_table.begin());
    first.local_table.push_back({200, 10, 90});
    plan.images.push_back(first);
    plan.images.push_back({0, 0, 9, 12, false, {}, patterned(9, 12, 4)});
    return plan;
}

}  // namespace

std::vector<SamplePicture> gif_samples()
{
    return {
        sample("GifCovering7x5", single_image_gif(7, 5, patterned(7, 5, 16), distinct_gif_colours(16))),
        sample("GifInterlacedOnBackground", interlaced_on_background()),
    };
}

#else

std::vector<SamplePicture> gif_samples() { return {}; }

#endif
