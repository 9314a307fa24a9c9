/*
 * Compares files by identity on disk, not by spelling, so links count as the same file.
 */
#include "bmp2cbm/file/same_file.h"

#include <filesystem>
#include <sys/stat.h>

namespace bmp2cbm {

bool names_same_file(const std::string& a, const std::string& b)
{
    if (a == b) {
        return true;
    }
    std::error_code error;
    // An error, such as one from an output that does not exist yet, yields false instead of
    // throwing.
    return std::filesystem::equivalent(a, b, error);
}

bool descriptor_names_file(int descriptor, const std::string& path)
{
    struct stat open_file {};
    struct stat named {};
    return fstat(descriptor, &open_file) == 0 && stat(path.c_str(), &named) == 0 && S_ISREG(open_file.st_mode) &&
           S_ISREG(named.st_mode) && open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

}  // namespace bmp2cbm
