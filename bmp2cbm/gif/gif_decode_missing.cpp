// The GIF functions of a build without giflib: a GIF file is recognised by
// its signature and refused as a kind that is not read.
#include "bmp2cbm/gif/gif_decode.h"
#include "bmp2cbm/gif/gif_signature_internal.h"

namespace bmp2cbm {

namespace {

Reason refusal_of(std::span<const std::uint8_t> bytes)
{
    const Reason signature = check_gif_signature(bytes);
    return signature == Reason::ok ? Reason::gif_not_built : signature;
}

}  // namespace

std::size_t gif_extent(const DecodeLimits&) { return max_gif_extent; }

Reason decode_gif(std::span<const std::uint8_t> bytes, Picture& picture, const DecodeLimits&)
{
    picture = Picture{};
    return refusal_of(bytes);
}

Reason decode_gif(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    image = IndexedImage{};
    return refusal_of(bytes);
}

Reason count_gif_frames(std::span<const std::uint8_t> bytes, unsigned& frames)
{
    frames = 0;
    return refusal_of(bytes);
}

}  // namespace bmp2cbm
