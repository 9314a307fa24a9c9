// One picture of a tool-mode run, converted: the files it gives (several for
// --tiles and --frames) and what is to be said about it. Converting touches
// no output: the run writes the outputs, in order, once a job is done.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/tool_options.h"

struct JobOutput {
    std::string path;                 // "-" for standard output
    std::vector<std::uint8_t> bytes;  // the whole CBM file
    std::string summary;              // "WxH, N colours, L bytes of runs", for -v and --check
};

struct JobResult {
    int status = 0;        // bmp2cbm's exit status for this picture
    std::string failure;   // "TEXT: REASON" when status is not 0
    std::vector<std::string> warnings;
    std::vector<JobOutput> outputs;
};

// The palette every output of the run stores, when one is given or made
// over the run.
struct RunPalette {
    bool set = false;
    bmp2cbm::FixedPalette palette;
};

// Reads, decodes and converts one picture by the options. Never throws.
JobResult convert_job(const std::string& picture, const ToolOptions& options, const RunPalette& palette);

// The palette of --palette FILE or --shared-palette, and --write-palette:
// 0, or the status of a failure, which it has said on standard error.
int prepare_run_palette(const ToolOptions& options, RunPalette& palette);

// "TEXT: REASON" for a failure of this reason.
std::string failure_text(bmp2cbm::Reason reason);
