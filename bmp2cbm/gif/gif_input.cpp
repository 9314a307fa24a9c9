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

Reason open_gif(GifInput& input, GifHandle& gif)
{
    int error = D_GIF_SUCCEEDED;
    gif.reset(DGifOpen(&input, read_gif_bytes, &error));
    return gif ? Reason::ok : gif_failure_reason(input, error);
}

Reason gif_failure_reason(const GifInput& input, int error)
{
    // The extent first: a prefix of a file that needs bytes past it asks
    // for the same bytes as the whole file.
    if (input.wanted_past_extent) {
        return Reason::gif_past_extent;
    }
    if (input.wanted_past_end) {
        return Reason::gif_truncated;
    }
    // Every read was answered, so the data itself is at fault.
    switch (error) {
    case D_GIF_ERR_NOT_GIF_FILE: return Reason::unknown_kind;
    case D_GIF_ERR_NOT_ENOUGH_MEM: return Reason::no_memory;
    case D_GIF_ERR_IMAGE_DEFECT: return Reason::gif_lzw_defect;
    case D_GIF_ERR_EOF_TOO_SOON: return Reason::gif_lzw_short;
    case D_GIF_ERR_WRONG_RECORD: return Reason::gif_wrong_record;
    case D_GIF_ERR_READ_FAILED: return Reason::gif_code_size;  // giflib's answer to a code size above 8
    default: return Reason::gif_damaged;
    }
}

}  // namespace bmp2cbm
