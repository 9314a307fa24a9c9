// Runs a program under ptrace and stops it as it starts to write into a
// file, so that a test can signal it in the middle of its write.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct StoppedRun {
    bool traced = false;         // false where this system lets no process be traced: skip
    std::string why_not_traced;  // what failed then
    bool stopped_in_write = false;
    int exit_status = -1;        // when the program exited
    int end_signal = 0;          // when a signal ended it
};

struct StopAtWrite {
    std::vector<std::string> arguments;  // the program first
    std::filesystem::path working_directory;
    std::string file_marker;  // the program stops at its first write into a file whose path holds this
    int signal_number = 0;    // sent while it is stopped there, before it goes on
    bool signal_ignored_at_start = false;  // the program starts with signal_number ignored
    // Called while the program is stopped at the write's entry.
    std::function<void()> while_stopped;
};

// Starts the program traced, lets it run system call to system call until
// it enters write, writev or pwrite64 on a descriptor whose path holds the
// marker, calls while_stopped, sends the signal and lets the program go on
// untraced; then waits for its end. A program that ends before such a write
// has stopped_in_write false.
StoppedRun run_stopped_at_write(const StopAtWrite& plan);
