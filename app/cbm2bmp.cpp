// cbm2bmp INPUT.cbm OUTPUT.bmp: checks a CBM file and writes what it holds
// as a BMP picture, or an 8-bit palette PNG when the output name ends in
// ".png" in any case: the picture its runs describe, or a swatch of its
// palette when no runs are stored. "-" as the input reads standard input,
// as the output writes a BMP to standard output. Prints nothing else;
// every outcome shows only in the exit status.
#include <new>
#include <unistd.h>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/output_name.h"
#include "app/output_path.h"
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
    const Reason loaded = is_standard_stream(input) ? read_standard_input(cbm) : load_cbm(input, cbm);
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

}  // namespace

int main(int argc, char** argv)
{
    if (const CommandLineAnswer answer = answer_command_line(Program::cbm2bmp, argc, argv);
        answer != COMMAND_LINE_NOT_ASKED) {
        return answer == COMMAND_LINE_ANSWERED ? VIEWER_EXIT_WRITTEN : VIEWER_EXIT_WRITE_FAILED;
    }
    if (argc < 3) {
        return VIEWER_EXIT_MISSING_ARGUMENT;
    }
    ignore_write_signals();
    remove_temporaries_on_ending_signals();
    const bool can_print = hold_standard_output();
    try {
        return view(argv[1], argv[2], can_print);
    } catch (const std::bad_alloc&) {
        return VIEWER_EXIT_NO_MEMORY;
    }
}
