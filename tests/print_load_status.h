// How the tests print a LoadStatus: its number and its text. In the
// status's namespace, where GoogleTest finds it.
#pragma once

#include <ostream>

#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

inline void PrintTo(LoadStatus status, std::ostream* out)
{
    *out << int{status} << " (" << load_status_text(status) << ")";
}

}  // namespace bmp2cbm
