/*
 * Takes each named picture through the steps of a conversion short of saving it, and prints one
 * line on the result. check_pictures hands the names in order to checked, which turns what
 * check_picture finds, or a failed allocation, into a Verdict of status and text. A refused
 * picture does not stop the ones after it.
 */
#include "app/check.h"

#include <cstdio>
#include <new>
#include <string>

#include "app/exit_status.h"
#include "app/load_and_encode.h"
#include "app/output_name.h"
#include "app/standard_output.h"
#include "bmp2cbm/file/same_file.h"

using namespace bmp2cbm;

namespace {

struct Verdict {
    int status = CONVERTER_EXIT_OK;
    std::string text;  // the line behind "NAME: "
};

Verdict refusal(int status, const std::string& reason)
{
    return {status, std::string(converter_exit_text(status)) + ": " + reason};
}

Verdict refusal(Reason reason) { return refusal(converter_exit_for(reason), reason_text(reason)); }

std::string count_of(std::size_t count, const char* one, const char* more)
{
    // A count of 1 gives "1 byte"; 0 gives "0 bytes".
    return std::to_string(count) + " " + (count == 1 ? one : more);
}

// What converting input would give, up to the file it would write.
Verdict check_picture(const std::string& input)
{
    const std::string output = output_name_for(input);
    // Tested before the input is read, as convert in bmp2cbm.cpp does, so both report the same
    // failure first.
    if (names_same_file(input, output)) {
        return refusal(CONVERTER_EXIT_WOULD_REPLACE_INPUT, "the output name " + output + " names it");
    }
    EncodedPicture encoded;
    if (const Reason reason = load_and_encode(input, encoded); reason != Reason::ok) {
        return refusal(reason);
    }
    const Conversion& found = encoded.conversion;
    return {CONVERTER_EXIT_OK, std::to_string(found.width) + "x" + std::to_string(found.height) + ", " +
                                   count_of(encoded.cbm.colour_count, "colour", "colours") + ", " +
                                   count_of(found.encoded_length, "byte", "bytes") + " of runs" +
                                   (found.palette_only ? ", palette only" : "")};
}

Verdict checked(const std::string& input)
{
    // Caught for each picture, so running out of memory on one becomes its verdict and the loop
    // goes on.
    try {
        return check_picture(input);
    } catch (const std::bad_alloc&) {
        return refusal(Reason::no_memory);
    }
}

}  // namespace

int check_pictures(int count, const char* const* names)
{
    if (count < 1) {
        return CONVERTER_EXIT_NO_ARGUMENT;
    }
    bool printed = hold_standard_output();
    int status = CONVERTER_EXIT_OK;
    for (int i = 0; i < count; ++i) {
        const Verdict verdict = checked(names[i]);
        // Keeps the first failure: statuses 0, 5, 8 end as 5.
        if (status == CONVERTER_EXIT_OK) {
            status = verdict.status;
        }
        // After a failed print no further line is tried, but the remaining pictures are still
        // checked for the status.
        printed = printed && std::printf("%s: %s\n", names[i], verdict.text.c_str()) >= 0;
    }
    printed = printed && std::fflush(stdout) == 0 && !std::ferror(stdout);
    return status == CONVERTER_EXIT_OK && !printed ? CONVERTER_EXIT_NOT_PRINTED : status;
}
