#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

const char* load_status_text(LoadStatus status)
{
    switch (status) {
    case LOAD_OK: return "loaded";
    case LOAD_OPEN_FAILED: return "cannot open the file";
    case LOAD_UNKNOWN_KIND: return "not a picture of a kind that is read";
    case LOAD_NO_MEMORY: return "out of memory";
    case LOAD_TRUNCATED: return "the file ends early";
    case LOAD_UNSUPPORTED: return "a kind of picture that is not read";
    case LOAD_TOO_LARGE: return "the picture is too large";
    case LOAD_CORRUPT: return "the file is damaged";
    case LOAD_TOO_MANY_COLOURS: return "more than 255 colours";
    }
    return "unknown load status";
}

}  // namespace bmp2cbm
