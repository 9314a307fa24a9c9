/*
 * Gives tests a directory of their own and plain helpers to fill it, read it back and list it. A
 * ScratchDir owns its directory from constructor to destructor, so paths below it are good only
 * while the object lives. Both listing functions sort, because directory iteration comes in no
 * fixed order.
 */
#include "support/scratch_dir.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>

// mkdtemp makes a directory no other test, run at the same time, can have.
ScratchDir::ScratchDir()
{
    // mkdtemp writes the chosen name over the six X's in place, so it needs this writable copy.
    std::string name = (std::filesystem::temp_directory_path() / "bmp2cbm-test-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("no scratch directory can be made in " + name);
    }
    path = name;
}

ScratchDir::~ScratchDir()
{
    // With an error code remove_all reports a failed removal without throwing a filesystem_error
    // out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void write_bytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> bmp_files_under(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(root)) {
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string extension = entry.path().extension().string();
        // tolower takes an int that must fit unsigned char, hence the lambda's parameter type; a
        // negative char would be undefined.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && extension == ".bmp") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> entries_of(const std::filesystem::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
