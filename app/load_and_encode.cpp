/*
 * Chains loading a picture and encoding it, and passes on the reason of the step that failed.
 */
#include "app/load_and_encode.h"

#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/loader/load_picture.h"

using namespace bmp2cbm;

Reason load_and_encode(const std::string& input, EncodedPicture& encoded)
{
    IndexedImage image;
    if (const Reason loaded = load_picture(input, image); loaded != Reason::ok) {
        return loaded;
    }
    // Set before encoding, so the size is filled in even when encoding fails.
    encoded.width = image.width;
    encoded.height = image.height;
    return encode_cbm(image, encoded.cbm, encoded.encoded_length);
}
