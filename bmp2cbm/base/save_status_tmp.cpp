/*
 * Turns the outcome of saving a file into a short fixed text, with a fallback for a value outside
 * the enumeration.
 */
#include "bmp2cbm/base/save_status_tmp.h"

namespace bmp2cbm {

const char* save_status_text(SaveStatus status)
{
    switch (status) {
    case SAVE_OK: return "saved";
    case SAVE_CREATE_FAILED: return "cannot create a temporary file beside the output";
    case SAVE_WRITE_FAILED: return "cannot write the output";
    case SAVE_REPLACE_FAILED: return "cannot put the output in place";
    }
    return "unknown save status";
}

}  // namespace bmp2cbm
