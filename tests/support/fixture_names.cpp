/*
 * Turns fixture file names into test names and collects a directory's file names by extension.
 */
#include "support/fixture_names.h"

#include <cctype>
#include <filesystem>

std::string file_test_name(std::string file)
{
    // Cuts at the last dot, so "a.b.gif" gives "a_b"; a name without a dot makes erase throw.
    file.erase(file.rfind('.'));
    for (char& c : file) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return file;
}

std::set<std::string> file_names_with_extension(const std::string& directory, const std::string& extension)
{
    std::set<std::string> present;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().extension() == extension) {
            present.insert(entry.path().filename().string());
        }
    }
    return present;
}
