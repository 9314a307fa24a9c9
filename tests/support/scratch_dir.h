// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ScratchDir {
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path path;
};

void write_bytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file);

// Every file below root whose name ends in .bmp (in any case), sorted; none
// when root is not a directory.
std::vector<std::filesystem::path> bmp_files_under(const std::filesystem::path& root);

// The names of the entries of directory, sorted.
std::vector<std::string> entries_of(const std::filesystem::path& directory);
