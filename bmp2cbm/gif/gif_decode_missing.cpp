// decode_gif for a build without giflib: a GIF file is recognised by its
// signature and refused as a kind that is not read.
#include "bmp2cbm/gif/gif_decode.h"

#include "bmp2cbm/gif/gif_signature_internal.h"

namespace bmp2cbm {

Reason decode_gif(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    image = IndexedImage{};
    const Reason signature = check_gif_signature(bytes);
    return signature == Reason::ok ? Reason::gif_not_built : signature;
}

}  // namespace bmp2cbm
