// bmp2cbm on many inputs of one directory, all started at the same moment,
// for the tests of runs that share a directory.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"

// Starts bmp2cbm on each input in directory, each child waiting behind one
// gate, opens the gate to them all, and gives their results in the order of
// inputs. A failure to make or open the gate is a fatal test failure.
void convert_at_once(const std::string& directory, const std::vector<std::string>& inputs,
                     std::vector<ProcessResult>& results);
