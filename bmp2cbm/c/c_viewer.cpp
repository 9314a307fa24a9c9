// bmp2cbm_write_viewer_bmp: the BMP file cbm2bmp writes for a CBM file.
#include "bmp2cbm/c.h"

#include <vector>

#include "bmp2cbm/bmp/bmp_encode.h"
#include "bmp2cbm/c/c_glue_internal.h"
#include "bmp2cbm/cbm/cbm_view.h"

using namespace bmp2cbm;
using namespace bmp2cbm::c_interface;

// Works in three steps, each stopping at its first fault: the checked record, the picture to show,
// then the BMP bytes. The caller's buffer is touched only by the final copy.
extern "C" int bmp2cbm_write_viewer_bmp(const unsigned char* cbm, size_t cbm_size, unsigned char* bmp,
                                        size_t bmp_capacity, size_t* bmp_size)
{
    set_result(bmp_size, 0);
    return without_exceptions([&]() -> int {
        CbmImage record;
        if (const int read = read_cbm(cbm, cbm_size, record); read != 0) {
            return read;
        }
        IndexedImage picture;
        if (const Reason made = view_cbm(record, picture); made != Reason::ok) {
            return status_of(made);
        }
        // The whole file is built in memory first, so asking for the size alone costs as much as
        // writing it, and the second call repeats the work.
        std::vector<std::uint8_t> file;
        if (const Reason serialized = serialize_bmp(picture, record.colour_count, file); serialized != Reason::ok) {
            return status_of(serialized);
        }
        return copy_out(file, bmp, bmp_capacity, bmp_size);
    });
}
