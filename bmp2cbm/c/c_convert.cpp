// bmp2cbm_convert, a picture's bytes into a CBM file's as the bmp2cbm
// command converts a file, and the text of a status and the version.
#include "bmp2cbm/c.h"

#include <vector>

#include "bmp2cbm/c/c_glue_internal.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_format.h"

using namespace bmp2cbm;
using namespace bmp2cbm::c_interface;

// The C header has to spell these limits as plain macros, so the build stops here if one drifts
// from the constant the library works with.
static_assert(BMP2CBM_CBM_MAX_SIZE == cbm_max_file_size);
static_assert(BMP2CBM_PALETTE_SIZE == palette_block_size);
static_assert(BMP2CBM_MAX_PIXELS == max_pixel_count);

extern "C" int bmp2cbm_convert(const unsigned char* picture, size_t picture_size, unsigned char* cbm,
                               size_t cbm_capacity, size_t* cbm_size, long* encoded_length)
{
    // Both results are cleared outside the guarded body, so every early return below, an exception
    // included, leaves them at 0.
    set_result(cbm_size, 0);
    set_result(encoded_length, 0);
    return without_exceptions([&]() -> int {
        IndexedImage image;
        if (const int read = read_picture(picture, picture_size, image); read != 0) {
            return read;
        }
        CbmImage record;
        std::uint32_t length = 0;
        if (const Reason encoded = encode_cbm(image, record, length); encoded != Reason::ok) {
            return status_of(encoded);
        }
        std::vector<std::uint8_t> file;
        if (const Reason serialized = serialize_cbm(record, file); serialized != Reason::ok) {
            return status_of(serialized);
        }
        // Set before the copy, so a call that only asks for the size gets this number too, along
        // with status 11. It counts the bytes of runs even when the encoder stores the palette
        // alone: three pixels of three different colours give 6, which is more than 3 pixels, so
        // no runs are stored.
        set_result(encoded_length, length);
        return copy_out(file, cbm, cbm_capacity, cbm_size);
    });
}

extern "C" const char* bmp2cbm_status_text(int status) { return status_text(status); }

extern "C" const char* bmp2cbm_version(void) { return BMP2CBM_VERSION; }
