// bmp2cbm's options (GNU style, read with getopt_long), taken whenever the
// first argument begins with '-' and is not "-" alone: what to convert,
// where the outputs go, what is said, and the conversion options that the
// library takes in its Options record.
#pragma once

#include <string>
#include <vector>

#include "bmp2cbm/bmp2cbm.hpp"

struct ToolOptions {
    std::vector<std::string> pictures;  // in the order given; "-" reads standard input
    std::string output;                 // -o: the one picture's output; "-" is standard output
    std::string output_dir;             // -d: every output goes there under its usual name
    bool verbose = false;               // a line per converted picture on standard output
    bool quiet = false;                 // no warning lines
    bool check = false;                 // write nothing; a line per picture on standard output
    bool need_pixels = false;           // a picture whose runs are not stored is a failure
    bool sync = true;                   // flush every output to its disk before it is in place
    unsigned jobs = 0;                  // pictures converted at a time; 0: the processors available

    bmp2cbm::Options conversion;        // handed to the library for every picture
    std::string palette_file;           // --palette
    bool shared_palette = false;        // one palette made over every picture of the run
    std::string write_palette;          // --write-palette: the palette of the run as a .gpl file
    unsigned tile_width = 0;            // --tiles: 0 when pictures are not cut
    unsigned tile_height = 0;
    bool all_frames = false;            // --frames: every frame of an animated GIF
};

enum class CommandLineVerdict {
    run,          // options holds what to do
    help,         // --help
    version,      // --version
    usage_error,  // message says what is wrong
    no_picture,   // options but no picture to convert
};

struct ParsedCommandLine {
    CommandLineVerdict verdict = CommandLineVerdict::run;
    ToolOptions options;
    std::string message;  // for a usage error: the line behind "bmp2cbm: "
};

// Reads bmp2cbm's command line in tool mode (argv[1] begins with '-').
ParsedCommandLine parse_tool_command_line(int argc, char** argv);
