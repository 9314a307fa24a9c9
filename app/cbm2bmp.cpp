// cbm2bmp INPUT.cbm OUTPUT.bmp: checks a CBM file and writes what it holds
// as a BMP picture, or an 8-bit palette PNG when the output name ends in
// ".png" in any case: the picture its runs describe, or a swatch of its
// palette when no runs are stored. "-" as the input reads standard input,
// as the output writes a BMP to standard output. Prints nothing else;
// every outcome shows only in the exit status.
#include <cstdio>
#include <getopt.h>
#include <new>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/output_name.h"
#include "app/output_path.h"
#include "app/printable_name.h"
#include "app/same_file.h"
#include "app/signals.h"
#include "app/standard_output.h"
#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/file/file_read_internal.h"
#include "bmp2cbm/file/file_write_internal.h"

using namespace bmp2cbm;

namespace {

bool is_standard_stream(const std::string& name) { return name == standard_stream_name; }

// Whether the output would overwrite the input: the same file by its
// names, or the file a standard stream is redirected from or to.
bool output_names_input(const std::string& input, const std::string& output)
{
    if (is_standard_stream(input)) {
        return is_standard_stream(output) ? descriptors_name_one_file(STDIN_FILENO, STDOUT_FILENO)
                                          : descriptor_names_file(STDIN_FILENO, output);
    }
    if (is_standard_stream(output)) {
        return descriptor_names_file(STDOUT_FILENO, input);
    }
    return names_same_file(input, output);
}

// The CBM file on standard input, read as load_cbm reads a file: one byte
// past the largest valid file at most.
Reason read_standard_input(CbmImage& cbm)
{
    std::vector<std::uint8_t> bytes;
    if (const Reason read = read_descriptor(STDIN_FILENO, cbm_max_file_size + 1, bytes); read != Reason::ok) {
        return read;
    }
    return decode_cbm(bytes, cbm);
}

// The BMP file of picture on standard output, which stays open.
Reason write_standard_output(const ViewImage& picture)
{
    std::vector<std::uint8_t> bytes;
    if (const Reason encoded = encode_bmp(picture, bytes); encoded != Reason::ok) {
        return encoded;
    }
    const std::span<const std::uint8_t> blocks[] = {bytes};
    return write_all(STDOUT_FILENO, blocks);
}

Reason save(const std::string& output, OutputKind kind, const ViewImage& picture)
{
    if (is_standard_stream(output)) {
        return write_standard_output(picture);
    }
    std::vector<std::uint8_t> bytes;
    const Reason serialized = kind == OutputKind::png ? encode_png(picture, bytes)
                                                      : encode_bmp(picture, bytes);
    if (serialized != Reason::ok) {
        return serialized;
    }
    const std::span<const std::uint8_t> blocks[] = {bytes};
    return write_output(output, blocks);
}

Reason load(const std::string& input, CbmImage& cbm)
{
    return is_standard_stream(input) ? read_standard_input(cbm) : load_cbm(input, cbm);
}

int view(const std::string& input, const std::string& output, bool can_print)
{
    if (output_names_input(input, output)) {
        return VIEWER_EXIT_WOULD_REPLACE_INPUT;
    }
    const OutputKind kind = output_kind_of(output);
    if (kind == OutputKind::refused) {
        return VIEWER_EXIT_OUTPUT_KIND;
    }
    if (is_standard_stream(output) && !can_print) {
        return VIEWER_EXIT_WRITE_FAILED;
    }
    CbmImage cbm;
    const Reason loaded = load(input, cbm);
    if (loaded != Reason::ok) {
        return viewer_exit_for(loaded);
    }
    ViewImage picture;
    const Reason made = view_cbm(cbm, picture);
    free_cbm_image(cbm);
    if (made != Reason::ok) {
        return viewer_exit_for(made);
    }
    return viewer_exit_for(save(output, kind, picture));
}

int view_files(const std::string& input, const std::string& output)
{
    ignore_write_signals();
    remove_temporaries_on_ending_signals();
    const bool can_print = hold_standard_output();
    return view(input, output, can_print);
}

std::string check_summary(const CbmImage& cbm)
{
    const auto count_of = [](std::size_t count, const char* one, const char* more) {
        return std::to_string(count) + " " + (count == 1 ? one : more);
    };
    const bool palette_only = cbm.width == 0 && cbm.height == 0 && cbm.colour_count > 0;
    return std::to_string(cbm.width) + "x" + std::to_string(cbm.height) + ", " +
           count_of(cbm.colour_count, "colour", "colours") + ", " + count_of(cbm.data_length, "byte", "bytes") +
           " of runs" + (palette_only ? ", palette only" : "");
}

// cbm2bmp --check CBM...: a line for each file on standard output.
int check_files(const std::vector<std::string>& names)
{
    const bool can_print = hold_standard_output();
    int first_failure = VIEWER_EXIT_WRITTEN;
    bool printed = can_print;
    for (const std::string& name : names) {
        CbmImage cbm;
        const Reason loaded = load(name, cbm);
        const int status = viewer_exit_for(loaded);
        const std::string text = loaded == Reason::ok ? check_summary(cbm)
                                                      : std::string(viewer_exit_text(status)) + ": " + reason_text(loaded);
        printed = printed && std::printf("%s: %s\n", printable_name(name).c_str(), text.c_str()) >= 0;
        if (first_failure == VIEWER_EXIT_WRITTEN) {
            first_failure = status;
        }
    }
    printed = printed && std::fflush(stdout) == 0 && !std::ferror(stdout);
    return first_failure == VIEWER_EXIT_WRITTEN && !printed ? VIEWER_EXIT_WRITE_FAILED : first_failure;
}

int run_options(int argc, char** argv)
{
    static constexpr option long_options[] = {
        {"check", no_argument, nullptr, 'c'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;
    bool check = false;
    for (int code = 0; (code = getopt_long(argc, argv, "+hV", long_options, nullptr)) != -1;) {
        switch (code) {
        case 'h': return print_usage(Program::cbm2bmp) ? VIEWER_EXIT_WRITTEN : VIEWER_EXIT_WRITE_FAILED;
        case 'V': return print_version(Program::cbm2bmp) ? VIEWER_EXIT_WRITTEN : VIEWER_EXIT_WRITE_FAILED;
        case 'c': check = true; break;
        default:
            return report_usage_error(Program::cbm2bmp, std::string("unrecognized option '") +
                                                            (optopt != 0 ? std::string("-") + static_cast<char>(optopt)
                                                                         : std::string(argv[optind - 1])) +
                                                            "'");
        }
    }
    const std::vector<std::string> names(argv + optind, argv + argc);
    if (check) {
        return names.empty() ? report_usage_error(Program::cbm2bmp, "no CBM file to check") : check_files(names);
    }
    if (names.size() < 2) {
        report_usage_error(Program::cbm2bmp, "an input and an output are needed");
        return VIEWER_EXIT_MISSING_ARGUMENT;
    }
    return view_files(names[0], names[1]);
}

bool is_option(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc >= 2 && is_option(argv[1])) {
            return run_options(argc, argv);
        }
        return argc < 3 ? VIEWER_EXIT_MISSING_ARGUMENT : view_files(argv[1], argv[2]);
    } catch (const std::bad_alloc&) {
        return VIEWER_EXIT_NO_MEMORY;
    }
}
