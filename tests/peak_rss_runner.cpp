// peak_rss_runner PROGRAM ARGUMENT...: runs PROGRAM as its own child, waits
// for it and ends the same way, after writing the child's peak resident set
// in KiB to descriptor 3.
//
// Linux counts in a process's peak the pages it held before exec, so a child
// forked straight from a large test process reports at least that process's
// size. A child of this small program starts from next to nothing.
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    constexpr int report_descriptor = 3;
    if (argc < 2) {
        return 127;
    }
    fcntl(report_descriptor, F_SETFD, FD_CLOEXEC);
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        return 127;
    }
    const std::string report = std::to_string(usage.ru_maxrss) + "\n";
    if (write(report_descriptor, report.data(), report.size()) < 0) {
        return 127;
    }
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        std::raise(WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
