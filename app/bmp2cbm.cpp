// bmp2cbm PICTURE: converts one picture (BMP, PNG or GIF) to a CBM file
// named after it and, once the file is in place, prints the length of the
// encoded pixel data; everything else shows in the exit status alone.
// bmp2cbm [OPTION]... [--] PICTURE...: the tool mode, whenever the first
// argument is an option: many pictures, an output place, a line on standard
// error for every failure (tool_run.h).
#include <new>
#include <string_view>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/load_and_encode.h"
#include "app/output_name.h"
#include "app/output_path.h"
#include "app/same_file.h"
#include "app/signals.h"
#include "app/standard_output.h"
#include "app/tool_options.h"
#include "app/tool_run.h"
#include "bmp2cbm/cbm/cbm_encode.h"

using namespace bmp2cbm;

namespace {

// The CBM file at output: the runs go out from the record itself, behind
// the header and palette.
Reason save(const std::string& output, const CbmImage& cbm)
{
    std::vector<std::uint8_t> head;
    if (const Reason serialized = serialize_cbm_head(cbm, head); serialized != Reason::ok) {
        return serialized;
    }
    const std::span<const std::uint8_t> blocks[] = {head, cbm_run_data(cbm)};
    return write_output(output, blocks);
}

int convert(const std::string& input, bool can_print)
{
    const std::string output = output_name_for(input);
    if (names_same_file(input, output)) {
        return CONVERTER_EXIT_WOULD_REPLACE_INPUT;
    }
    EncodedPicture encoded;
    if (const Reason reason = load_and_encode(input, encoded); reason != Reason::ok) {
        return converter_exit_for(reason);
    }
    const Reason saved = save(output, encoded.cbm);
    free_cbm_image(encoded.cbm);
    if (saved != Reason::ok) {
        return converter_exit_for(saved);
    }
    // The file is complete and in place: it stays even when the length
    // cannot be printed.
    const bool printed = can_print && print_length(encoded.conversion.encoded_length);
    return printed ? CONVERTER_EXIT_OK : CONVERTER_EXIT_NOT_PRINTED;
}

int convert_one(int argc, char** argv)
{
    if (argc < 2) {
        return CONVERTER_EXIT_NO_ARGUMENT;
    }
    ignore_write_signals();
    remove_temporaries_on_ending_signals();
    const bool can_print = hold_standard_output();
    return convert(argv[1], can_print);
}

int run_options(int argc, char** argv)
{
    const ParsedCommandLine parsed = parse_tool_command_line(argc, argv);
    switch (parsed.verdict) {
    case CommandLineVerdict::help: return print_usage(Program::bmp2cbm) ? CONVERTER_EXIT_OK : CONVERTER_EXIT_NOT_PRINTED;
    case CommandLineVerdict::version:
        return print_version(Program::bmp2cbm) ? CONVERTER_EXIT_OK : CONVERTER_EXIT_NOT_PRINTED;
    case CommandLineVerdict::usage_error: return report_usage_error(Program::bmp2cbm, parsed.message);
    case CommandLineVerdict::no_picture:
        report_usage_error(Program::bmp2cbm, parsed.message);
        return CONVERTER_EXIT_NO_ARGUMENT;
    case CommandLineVerdict::run: break;
    }
    ignore_write_signals();
    remove_temporaries_on_ending_signals();
    return run_tool(parsed.options);
}

// An option: '-' and a letter or more; "-" alone is a file name.
bool is_option(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

int main(int argc, char** argv)
{
    try {
        return argc >= 2 && is_option(argv[1]) ? run_options(argc, argv) : convert_one(argc, argv);
    } catch (const std::bad_alloc&) {
        return CONVERTER_EXIT_NO_MEMORY;
    }
}
