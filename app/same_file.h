// Whether two paths name one file, so that an output never replaces its input.
#pragma once

#include <string>

// True when both paths name one file: the same text, or the same file on
// disk (a hard link, a symbolic link, or another spelling on a file system
// that ignores case).
bool names_same_file(const std::string& a, const std::string& b);

// True when the open descriptor and path are one regular file on disk, as
// when standard input or output is redirected from or to the file at path.
bool descriptor_names_file(int descriptor, const std::string& path);

// True when both open descriptors are one regular file on disk, as in
// `cbm2bmp - - < f.cbm >> f.cbm`.
bool descriptors_name_one_file(int a, int b);
