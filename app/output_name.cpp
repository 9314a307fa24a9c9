/*
 * Works out names and output kinds from the text of a path alone, without looking at the file
 * system.
 */
#include "app/output_name.h"

#include <algorithm>
#include <cctype>

std::string output_name_for(std::string_view input)
{
    static constexpr std::string_view extension = "cbm";
    const std::size_t slash = input.rfind('/');
    // For "a.b/pic" the name starts at 4 and the last dot is at 1, so that dot does not count and
    // the result is "a.b/pic.cbm".
    const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = input.rfind('.');
    // A dot in the directory part, or the one that opens a hidden file's
    // name, leaves the file name without an extension.
    const bool has_extension = dot != std::string_view::npos && dot > name_start;
    std::string output(has_extension ? input.substr(0, dot + 1) : input);
    if (!has_extension) {
        output.push_back('.');
    }
    return output.append(extension);
}

namespace {

bool ends_in(std::string_view name, std::string_view extension)
{
    // The size test comes first, or the subtraction could point before the start of a short name.
    return name.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), name.end() - extension.size(), [](char e, char c) {
               // Only name is lowered, so extension must be given in lower case. Without the cast
               // a negative char would be undefined behaviour in tolower.
               return e == std::tolower(static_cast<unsigned char>(c));
           });
}

}  // namespace

OutputKind output_kind_of(std::string_view output)
{
    if (output == standard_stream_name || ends_in(output, ".bmp")) {
        return OutputKind::bmp;
    }
    return ends_in(output, ".png") ? OutputKind::png : OutputKind::refused;
}
