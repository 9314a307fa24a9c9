/*
 * Compares files by device and inode, or by path text first where two names are given; a failed
 * lookup counts as different files.
 */
#include "app/same_file.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

bool one_regular_file(const struct stat& a, const struct stat& b)
{
    return S_ISREG(a.st_mode) && S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool names_same_file(const std::string& a, const std::string& b)
{
    if (a == b) {
        return true;
    }
    std::error_code error;
    // With an error_code nothing is thrown, so an output that does not exist yet is simply another
    // file.
    return std::filesystem::equivalent(a, b, error);
}

bool descriptor_names_file(int descriptor, const std::string& path)
{
    struct stat open_file {};
    struct stat named {};
    return fstat(descriptor, &open_file) == 0 && stat(path.c_str(), &named) == 0 && one_regular_file(open_file, named);
}

bool descriptors_name_one_file(int a, int b)
{
    struct stat first {};
    struct stat second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && one_regular_file(first, second);
}
