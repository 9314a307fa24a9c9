// The promise of every decoder about files cut short: any prefix of a file
// decodes either as truncated or exactly as the whole file, and once a
// prefix holds every byte the picture needs, every longer one does too.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"
#include "support/print_reason.h"

// A file and the size of its first prefix that decodes as the whole file.
struct PrefixFile {
    std::string name;
    std::vector<std::uint8_t> file;
    std::size_t needed = 0;

    // What expect_prefixes_truncated_then_whole finds: none when only the
    // whole file is enough.
    std::optional<std::size_t> first_whole() const
    {
        return needed < file.size() ? std::optional{needed} : std::nullopt;
    }
};

// Decodes prefixes of file with decode(bytes, image), which returns a
// Reason: every size below the file's, or only those of sizes (in rising
// order) when given. Each must be truncated, until the first that decodes
// exactly like the whole file (reason, size, pixels and palette); every
// longer one must too, and the first that does not ends the loop. Returns
// the size of that first one, if any. name goes into the failure messages.
template <class Decode, class Image = bmp2cbm::IndexedImage>
std::optional<std::size_t> expect_prefixes_truncated_then_whole(const char* name, std::span<const std::uint8_t> file,
                                                                Decode decode, std::vector<std::size_t> sizes = {})
{
    using bmp2cbm::Category;
    if (sizes.empty()) {
        for (std::size_t size = 0; size < file.size(); ++size) {
            sizes.push_back(size);
        }
    }
    Image whole;
    const bmp2cbm::Reason whole_reason = decode(file, whole);
    std::optional<std::size_t> first_whole;
    for (const std::size_t size : sizes) {
        Image part;
        const bmp2cbm::Reason reason = decode(file.first(std::min(size, file.size())), part);
        if (!first_whole && bmp2cbm::category_of(reason) == Category::truncated) {
            continue;
        }
        EXPECT_EQ(reason, whole_reason) << name << " cut at " << size;
        EXPECT_EQ(part.width, whole.width) << name << " cut at " << size;
        EXPECT_EQ(part.height, whole.height) << name << " cut at " << size;
        EXPECT_EQ(part.pixels, whole.pixels) << name << " cut at " << size;
        EXPECT_EQ(part.palette, whole.palette) << name << " cut at " << size;
        const bool same = reason == whole_reason && part.width == whole.width && part.height == whole.height &&
                          part.pixels == whole.pixels && part.palette == whole.palette;
        if (!same) {
            return first_whole;
        }
        if (!first_whole) {
            first_whole = size;
        }
    }
    return first_whole;
}
