// bmp2cbm PICTURE: converts one picture (BMP, PNG or GIF) to a CBM file
// named after it and, once the file is in place, prints the length of the
// encoded pixel data; everything else shows in the exit status alone.
// bmp2cbm --check PICTURE... says what converting each would give.
#include <new>
#include <string_view>

#include "app/check.h"
#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/load_and_encode.h"
#include "app/output_name.h"
#include "app/signals.h"
#include "app/standard_output.h"
#include "bmp2cbm/file/same_file.h"

using namespace bmp2cbm;

namespace {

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
    const Reason saved = save_cbm(output, encoded.cbm);
    free_cbm_image(encoded.cbm);
    if (saved != Reason::ok) {
        return converter_exit_for(saved);
    }
    // The file is complete and in place: it stays even when the length
    // cannot be printed.
    const bool printed = can_print && print_length(encoded.conversion.encoded_length);
    return printed ? CONVERTER_EXIT_OK : CONVERTER_EXIT_NOT_PRINTED;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const CommandLineAnswer answer = answer_command_line(Program::bmp2cbm, argc, argv);
        answer != COMMAND_LINE_NOT_ASKED) {
        return answer == COMMAND_LINE_ANSWERED ? CONVERTER_EXIT_OK : CONVERTER_EXIT_NOT_PRINTED;
    }
    if (argc < 2) {
        return CONVERTER_EXIT_NO_ARGUMENT;
    }
    ignore_write_signals();
    if (std::string_view(argv[1]) == "--check") {
        return check_pictures(argc - 2, argv + 2);
    }
    remove_temporaries_on_ending_signals();
    const bool can_print = hold_standard_output();
    try {
        return convert(argv[1], can_print);
    } catch (const std::bad_alloc&) {
        return CONVERTER_EXIT_NO_MEMORY;
    }
}
