// peak_rss_runner PROGRAM ARGUMENT...: runs PROGRAM as its own child, waits
// for it and ends the same way, after writing to descriptor 3 the child's
// peak resident set in KiB, the bytes it read and its read calls (the rchar
// and syscr counts of /proc/PID/io, taken once it has ended), and the CPU
// time it used, user and system, in microseconds.
//
// Linux counts in a process's peak the pages it held before exec, so a child
// forked straight from a large test process reports at least that process's
// size. A child of this small program starts from next to nothing.
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The value of the line "name: value" of the child's /proc/PID/io, or -1.
long long io_count(pid_t child, const std::string& name)
{
    std::ifstream io("/proc/" + std::to_string(child) + "/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value) {
        if (key == name + ":") {
            return value;
        }
    }
    return -1;
}

long long microseconds_of(const timeval& time)
{
    return static_cast<long long>(time.tv_sec) * 1'000'000 + time.tv_usec;
}

}  // namespace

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
    // Waiting without reaping first keeps /proc/PID/io of the ended child.
    siginfo_t ended{};
    if (child < 0 || waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) != 0) {
        return 127;
    }
    const long long bytes_read = io_count(child, "rchar");
    const long long read_calls = io_count(child, "syscr");
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        return 127;
    }
    const long long cpu_time = microseconds_of(usage.ru_utime) + microseconds_of(usage.ru_stime);
    const std::string report = std::to_string(usage.ru_maxrss) + " " + std::to_string(bytes_read) + " " +
                               std::to_string(read_calls) + " " + std::to_string(cpu_time) + "\n";
    if (write(report_descriptor, report.data(), report.size()) < 0) {
        return 127;
    }
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        std::raise(WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
