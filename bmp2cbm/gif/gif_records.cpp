// The records before the first image: extensions are skipped block by
// block, and the first image descriptor ends the walk.
#include "bmp2cbm/gif/gif_decode_internal.h"

namespace bmp2cbm {

namespace {

// Reads one extension to its block terminator. giflib hands each data
// sub-block out in a buffer of its own, which is dropped at once.
bool skip_extension(GifFileType& gif)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(&gif, &code, &block) == GIF_ERROR) {
        return false;
    }
    while (block != nullptr) {
        if (DGifGetExtensionNext(&gif, &block) == GIF_ERROR) {
            return false;
        }
    }
    return true;
}

}  // namespace

Reason read_first_image_descriptor(const GifInput& input, GifFileType& gif)
{
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(&gif, &type) == GIF_ERROR) {
            return gif_failure_reason(input, gif.Error);
        }
        switch (type) {
        case IMAGE_DESC_RECORD_TYPE:
            return DGifGetImageDesc(&gif) == GIF_ERROR ? gif_failure_reason(input, gif.Error) : Reason::ok;
        case EXTENSION_RECORD_TYPE:
            if (!skip_extension(gif)) {
                return gif_failure_reason(input, gif.Error);
            }
            break;
        default:
            // The trailer, before any image: the file holds no picture.
            return Reason::gif_no_image;
        }
    }
}

}  // namespace bmp2cbm
