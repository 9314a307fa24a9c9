#include "app/output_name.h"

#include <algorithm>

std::string output_name_for(std::string_view input)
{
    static constexpr std::string_view extension = "cbm";
    const std::size_t slash = input.rfind('/');
    const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
    // Searching from behind the file name's first character skips the dot
    // of a hidden file.
    const std::size_t dot = input.find('.', name_start + 1);
    std::string output(input);
    if (dot == std::string_view::npos) {
        return output.append(".").append(extension);
    }
    const std::size_t replaced = std::min(extension.size(), output.size() - dot - 1);
    return output.replace(dot + 1, replaced, extension);
}
