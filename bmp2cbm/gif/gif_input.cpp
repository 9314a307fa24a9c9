// giflib's input function over bytes in memory, opening and closing a
// giflib session, and the status a failed giflib call ends in.
#include <cstring>

#include "bmp2cbm/gif/gif_decode_internal.h"

namespace bmp2cbm {

namespace {

// Hands giflib the next wanted bytes, all of them or none: a short read
// fails giflib's call at once. Nothing at or past max_gif_extent is handed
// out, even when the input holds it.
int read_gif_bytes(GifFileType* gif, GifByteType* destination, int wanted)
{
    GifInput& input = *static_cast<GifInput*>(gif->UserData);
    if (wanted <= 0) {
        return 0;
    }
    const std::size_t end = input.position + static_cast<std::size_t>(wanted);
    if (end > max_gif_extent) {
        input.wanted_past_extent = true;
        return 0;
    }
    if (end > input.bytes.size()) {
        input.wanted_past_end = true;
        return 0;
    }
    std::memcpy(destination, input.bytes.data() + input.position, static_cast<std::size_t>(wanted));
    input.position = end;
    return wanted;
}

}  // namespace

void GifCloser::operator()(GifFileType* gif) const
{
    DGifCloseFile(gif, nullptr);
}

LoadStatus open_gif(GifInput& input, GifHandle& gif)
{
    int error = D_GIF_SUCCEEDED;
    gif.reset(DGifOpen(&input, read_gif_bytes, &error));
    return gif ? LOAD_OK : gif_failure_status(input, error);
}

LoadStatus gif_failure_status(const GifInput& input, int error)
{
    // The extent first: a prefix of a file that needs bytes past it asks
    // for the same bytes as the whole file.
    if (input.wanted_past_extent) {
        return LOAD_TOO_LARGE;
    }
    if (input.wanted_past_end) {
        return LOAD_TRUNCATED;
    }
    switch (error) {
    case D_GIF_ERR_NOT_GIF_FILE: return LOAD_UNKNOWN_KIND;
    case D_GIF_ERR_NOT_ENOUGH_MEM: return LOAD_NO_MEMORY;
    default:
        // Every read was answered, so the data itself is at fault: a
        // defective LZW stream (D_GIF_ERR_IMAGE_DEFECT), an end code before
        // the last pixel (D_GIF_ERR_EOF_TOO_SOON), a record of no known type
        // (D_GIF_ERR_WRONG_RECORD), or an LZW code size above 8, which
        // giflib reports as D_GIF_ERR_READ_FAILED.
        return LOAD_CORRUPT;
    }
}

}  // namespace bmp2cbm
