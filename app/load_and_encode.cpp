/*
 * Chains read_file and convert_picture with default Options; a failed read returns its own reason
 * at once, before any conversion starts.
 */
#include "app/load_and_encode.h"

#include <vector>

#include "bmp2cbm/file/file_read_internal.h"
#include "bmp2cbm/loader/loader.h"

using namespace bmp2cbm;

Reason load_and_encode(const std::string& input, EncodedPicture& encoded)
{
    std::vector<std::uint8_t> bytes;
    if (const Reason read = read_file(input, max_picture_extent(), bytes); read != Reason::ok) {
        return read;
    }
    return convert_picture(bytes, Options{}, encoded.cbm, encoded.conversion);
}
