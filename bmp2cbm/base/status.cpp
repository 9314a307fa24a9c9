/*
 * Maps failures to exit statuses, and statuses back to words. A Reason is first reduced to its
 * Category, and one switch gives that category's status. The way back searches the same switch, so
 * the two directions cannot disagree.
 */
#include "bmp2cbm/base/status.h"

namespace bmp2cbm {

bmp2cbm_status status_of(Category category)
{
    switch (category) {
    case Category::ok: return BMP2CBM_STATUS_OK;
    case Category::open_failed: return BMP2CBM_STATUS_CANNOT_READ;
    case Category::unknown_kind: return BMP2CBM_STATUS_UNKNOWN_KIND;
    case Category::no_memory: return BMP2CBM_STATUS_NO_MEMORY;
    case Category::truncated: return BMP2CBM_STATUS_TRUNCATED;
    case Category::unsupported: return BMP2CBM_STATUS_UNSUPPORTED;
    case Category::too_large: return BMP2CBM_STATUS_TOO_LARGE;
    case Category::corrupt: return BMP2CBM_STATUS_CORRUPT;
    case Category::too_many_colours: return BMP2CBM_STATUS_TOO_MANY_COLOURS;
    case Category::save_failed: return BMP2CBM_STATUS_WRITE_FAILED;
    case Category::cbm_odd_length:
    case Category::cbm_bad_component:
    case Category::cbm_bad_index:
    case Category::cbm_zero_run:
    case Category::cbm_run_total:
    case Category::invalid_picture:
    case Category::no_pixels: return BMP2CBM_STATUS_CORRUPT;
    }
    // Reached only by a value outside the enumeration, as the switch covers each enumerator.
    return BMP2CBM_STATUS_CORRUPT;
}

bmp2cbm_status status_of(Reason reason) { return status_of(category_of(reason)); }

const char* status_text(int status)
{
    // No category maps to these three, so the search below would not find them.
    switch (status) {
    case BMP2CBM_STATUS_NO_ARGUMENT: return "no file name";
    case BMP2CBM_STATUS_WOULD_REPLACE_INPUT: return "would replace the input";
    case BMP2CBM_STATUS_NOT_PRINTED: return "not printed";
    default: break;
    }
    // The first category of the status, in the order of their list: so
    // corrupt for status 8, ahead of the faults of a CBM file.
    for (int c = static_cast<int>(Category::ok); c <= static_cast<int>(Category::no_pixels); ++c) {
        // The cast relies on the categories being numbered without gaps and no_pixels being the
        // last; one added behind it would not be searched.
        const Category category = static_cast<Category>(c);
        if (status_of(category) == status) {
            return category_text(category);
        }
    }
    return "unknown status";
}

}  // namespace bmp2cbm
