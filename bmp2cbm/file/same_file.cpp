#include "bmp2cbm/file/same_file.h"

#include <filesystem>

namespace bmp2cbm {

bool names_same_file(const std::string& a, const std::string& b)
{
    if (a == b) {
        return true;
    }
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace bmp2cbm
