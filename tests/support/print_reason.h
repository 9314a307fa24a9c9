// How the tests print a Reason, a Category and a LoadStatus, where
// GoogleTest finds them.
#pragma once

#include <ostream>

#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

inline void PrintTo(Reason reason, std::ostream* out)
{
    *out << static_cast<int>(reason) << " (" << reason_text(reason) << ")";
}

inline void PrintTo(Category category, std::ostream* out)
{
    *out << static_cast<int>(category) << " (" << category_text(category) << ")";
}

inline void PrintTo(LoadStatus status, std::ostream* out) { *out << "LoadStatus " << static_cast<int>(status); }

}  // namespace bmp2cbm
