/*
 * Turns argv into a ParsedCommandLine by running getopt_long over it and judging what comes out.
 * Codes that carry a setting go to apply_option, which stores the value in ToolOptions through
 * small readers that refuse a bad one. The arguments left over become the pictures, and
 * conflict_in then checks combinations, which needs the full set of both. The first problem found
 * ends the parse; nothing is printed here, so the caller must act on the verdict and message.
 */
#include "app/tool_options.h"

#include "bmp2cbm/base/records.h"
#include "bmp2cbm/colour/colour_text.h"

#include <charconv>
#include <getopt.h>
#include <string_view>

namespace {

// Options without a short form.
enum LongOnly : int {
    // Starts above every char value, so that a long-only code cannot be mistaken for a letter or
    // for the '?' and ':' that getopt_long returns on errors.
    check_option = 256,
    need_pixels_option,
    no_sync_option,
    dither_option,
    fit_runs_option,
    transparent_option,
    alpha_threshold_option,
    palette_option,
    shared_palette_option,
    write_palette_option,
    tiles_option,
    fit_size_option,
    frame_option,
    frames_option,
};

// Where a short form exists the code is its letter, so both spellings reach one case of
// apply_option; a new letter must go into short_options too. The zero entry marks the end for
// getopt_long and has to stay last.
constexpr option long_options[] = {
    {"output", required_argument, nullptr, 'o'},
    {"output-dir", required_argument, nullptr, 'd'},
    {"verbose", no_argument, nullptr, 'v'},
    {"quiet", no_argument, nullptr, 'q'},
    {"jobs", required_argument, nullptr, 'j'},
    {"check", no_argument, nullptr, check_option},
    {"need-pixels", no_argument, nullptr, need_pixels_option},
    {"no-sync", no_argument, nullptr, no_sync_option},
    {"colours", required_argument, nullptr, 'c'},
    {"colors", required_argument, nullptr, 'c'},
    {"dither", required_argument, nullptr, dither_option},
    {"fit-runs", no_argument, nullptr, fit_runs_option},
    {"transparent", required_argument, nullptr, transparent_option},
    {"alpha-threshold", required_argument, nullptr, alpha_threshold_option},
    {"palette", required_argument, nullptr, palette_option},
    {"shared-palette", no_argument, nullptr, shared_palette_option},
    {"write-palette", required_argument, nullptr, write_palette_option},
    {"tiles", required_argument, nullptr, tiles_option},
    {"fit-size", optional_argument, nullptr, fit_size_option},
    {"frame", required_argument, nullptr, frame_option},
    {"frames", no_argument, nullptr, frames_option},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The leading colon makes getopt_long return ':' rather than '?' for a missing value, so that the
// two errors can be worded differently.
constexpr const char* short_options = ":o:d:vqj:c:hV";

// A whole decimal number from low to high, nothing else.
bool read_number(std::string_view text, unsigned low, unsigned high, unsigned& value)
{
    // from_chars takes no leading space or sign here and reports a number too big for unsigned as
    // an error. Comparing stop with end refuses trailing text: "12x" stops at the x. A number
    // outside low to high is already stored when false comes back, so value must not be used then.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && stop == end && !text.empty() && value >= low && value <= high;
}

// WxH, each side at least 1, the tile at most the pixels a CBM file holds.
bool read_tile_size(std::string_view text, unsigned& width, unsigned& height)
{
    // Splits at the first x: "16x8" gives 16 and 8, while "16x8x2" leaves "8x2" as the height,
    // which read_number refuses. Refusing 0 also keeps a tile_width of 0 free to mean that
    // pictures are not cut.
    const std::size_t x = text.find('x');
    return x != std::string_view::npos && read_number(text.substr(0, x), 1, bmp2cbm::max_pixel_count, width) &&
           read_number(text.substr(x + 1), 1, bmp2cbm::max_pixel_count, height) &&
           static_cast<unsigned long>(width) * height <= bmp2cbm::max_pixel_count;
}

bool read_dither(std::string_view text, bmp2cbm::Dither& dither)
{
    if (text == "none") {
        dither = bmp2cbm::Dither::none;
    } else if (text == "ordered") {
        dither = bmp2cbm::Dither::ordered;
    } else if (text == "diffusion") {
        dither = bmp2cbm::Dither::diffusion;
    } else {
        return false;
    }
    return true;
}

bool read_fit_size(const char* text, bmp2cbm::FitSize& fit)
{
    // getopt_long hands over a null pointer when the optional value is absent, which here means
    // filter. The value counts only when joined with '=': in "--fit-size pixels" the word pixels
    // is taken as a picture.
    const std::string_view mode = text == nullptr ? "filter" : text;
    if (mode == "filter") {
        fit = bmp2cbm::FitSize::filter;
    } else if (mode == "pixels") {
        fit = bmp2cbm::FitSize::pixels;
    } else {
        return false;
    }
    return true;
}

// The option as the user wrote it, for a message: its long name, or its letter.
std::string option_name(int code, int long_index)
{
    // Naming by table position rather than by code keeps the two spellings of 'c' apart:
    // "--colors=1" is reported as --colors. The index is -1 for a short option.
    if (long_index >= 0) {
        return std::string("--") + long_options[long_index].name;
    }
    return std::string("-") + static_cast<char>(code);
}

// Starts from a fresh record, so options read before the error do not reach the caller.
ParsedCommandLine usage_error(std::string message)
{
    ParsedCommandLine parsed;
    parsed.verdict = CommandLineVerdict::usage_error;
    parsed.message = std::move(message);
    return parsed;
}

// Applies one option with its value; false when the value is not one the
// option takes.
bool apply_option(int code, const char* value, ToolOptions& options)
{
    bmp2cbm::Options& conversion = options.conversion;
    switch (code) {
    case 'o': options.output = value; return true;
    case 'd': options.output_dir = value; return true;
    case 'v': options.verbose = true; return true;
    case 'q': options.quiet = true; return true;
    case 'j': return read_number(value, 1, 1024, options.jobs);
    case check_option: options.check = true; return true;
    case need_pixels_option: options.need_pixels = true; return true;
    case no_sync_option: options.sync = false; return true;
    case 'c': return read_number(value, 2, 255, conversion.colours);
    case dither_option: return read_dither(value, conversion.dither);
    case fit_runs_option: conversion.fit_runs = true; return true;
    case transparent_option: {
        const std::optional<bmp2cbm::Rgba8> colour = bmp2cbm::parse_colour(value);
        conversion.has_transparent = colour.has_value();
        conversion.transparent = colour.value_or(bmp2cbm::Rgba8{});
        return colour.has_value();
    }
    case alpha_threshold_option: {
        // Read as unsigned because read_number stores that type; the limit of 255 makes the
        // narrowing lossless whenever read is true.
        unsigned threshold = 0;
        const bool read = read_number(value, 0, 255, threshold);
        conversion.alpha_threshold = static_cast<std::uint8_t>(threshold);
        return read;
    }
    case palette_option: options.palette_file = value; return true;
    case shared_palette_option: options.shared_palette = true; return true;
    case write_palette_option: options.write_palette = value; return true;
    case tiles_option: return read_tile_size(value, options.tile_width, options.tile_height);
    case fit_size_option: return read_fit_size(value, conversion.fit_size);
    case frame_option: return read_number(value, 1, 65535, conversion.frame);
    case frames_option: options.all_frames = true; return true;
    }
    return false;
}

// Options that cannot go together, or pictures that the options cannot
// take: the message, or an empty string.
std::string conflict_in(const ToolOptions& options)
{
    const std::size_t count = options.pictures.size();
    if (!options.output.empty() && count > 1) {
        return "--output names the output of one picture, but " + std::to_string(count) + " are given";
    }
    if (!options.output.empty() && !options.output_dir.empty()) {
        return "--output and --output-dir cannot go together";
    }
    for (const std::string& picture : options.pictures) {
        if (picture == "-" && options.output.empty() && !options.check) {
            return "a picture read from standard input needs --output";
        }
    }
    const bool many_outputs = options.tile_width != 0 || options.all_frames;
    if (many_outputs && options.output == "-") {
        return "--tiles and --frames write several files, not standard output";
    }
    if (options.tile_width != 0 && options.conversion.fit_size != bmp2cbm::FitSize::none) {
        return "--tiles and --fit-size cannot go together";
    }
    if (options.all_frames && options.conversion.frame != 1) {
        return "--frame and --frames cannot go together";
    }
    if (!options.palette_file.empty() && options.shared_palette) {
        return "--palette and --shared-palette cannot go together";
    }
    if (!options.write_palette.empty() && !options.shared_palette && options.palette_file.empty()) {
        return "--write-palette needs --shared-palette or --palette";
    }
    return {};
}

}  // namespace

ParsedCommandLine parse_tool_command_line(int argc, char** argv)
{
    ParsedCommandLine parsed;
    ToolOptions& options = parsed.options;
    // Silences getopt's own messages, since errors go back to the caller. Setting optind starts
    // the scan behind the program name even if getopt ran before.
    opterr = 0;
    optind = 1;
    for (;;) {
        // Reset on each turn because getopt_long sets it for long options only; a stale index
        // would make option_name name an earlier option.
        int long_index = -1;
        const int code = getopt_long(argc, argv, short_options, long_options, &long_index);
        if (code == -1) {
            break;
        }
        // Help and version need no picture and end the parse at once: an error before them is
        // still reported, one after them is not seen.
        if (code == 'h') {
            parsed.verdict = CommandLineVerdict::help;
            return parsed;
        }
        if (code == 'V') {
            parsed.verdict = CommandLineVerdict::version;
            return parsed;
        }
        if (code == '?' || code == ':') {
            // A long option as written (with any value), a short one by its letter.
            const std::string_view written = argv[optind - 1];
            const std::string name = written.starts_with("--") || optopt == 0
                                         ? std::string(written)
                                         : std::string("-") + static_cast<char>(optopt);
            return usage_error(code == ':' ? "option '" + name + "' requires an argument"
                                           : "unrecognized option '" + name + "'");
        }
        if (!apply_option(code, optarg, options)) {
            return usage_error("invalid value '" + std::string(optarg == nullptr ? "" : optarg) + "' for " +
                               option_name(code, long_index));
        }
    }
    // By default GNU getopt_long moves plain arguments behind the options as it scans, so "a.bmp
    // -v b.bmp" yields both pictures, in that order.
    options.pictures.assign(argv + optind, argv + argc);
    if (options.pictures.empty()) {
        parsed.verdict = CommandLineVerdict::no_picture;
        parsed.message = "no picture given";
        return parsed;
    }
    if (std::string conflict = conflict_in(options); !conflict.empty()) {
        return usage_error(std::move(conflict));
    }
    return parsed;
}
