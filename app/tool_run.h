// bmp2cbm in tool mode: every picture of the command line converted in
// order (several at a time with --jobs), each failure a line on standard
// error, and the exit status of the first failure.
#pragma once

#include "app/tool_options.h"

int run_tool(const ToolOptions& options);
