// Names of fixture files: as test names, and as listed in their directory.
#pragma once

#include <set>
#include <string>

// The file's name without its extension, every character but letters and
// digits made '_', as GoogleTest wants a test name.
std::string file_test_name(std::string file);

// The names of the files in directory whose extension is extension (".gif").
std::set<std::string> file_names_with_extension(const std::string& directory, const std::string& extension);
