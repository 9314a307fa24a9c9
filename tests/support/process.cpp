/*
 * Runs a child in two halves. start_process makes the pipes and forks; the child arranges its
 * descriptors, limits and environment in become_child and then executes the program, while the
 * parent keeps the read ends in a RunningProcess. finish_process must empty those pipes before it
 * waits, because a child blocked on a full pipe would never end. The pipes are close-on-exec, so
 * the program keeps only the copies made with dup2, and the parent sees end of file once the last
 * copy is closed.
 */
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The runner writes its report to this descriptor.
constexpr int measurement_descriptor = 3;

// Reads the open descriptors among out, err and report until each ends, all
// at once, so that a child filling one pipe never waits for the other.
void read_until_closed(RunningProcess& process, ProcessResult& result, std::string& report)
{
    // The descriptor is a reference, so closing a source also puts -1 into the caller's
    // RunningProcess.
    struct Source {
        int& descriptor;
        std::string& text;
    };
    Source sources[] = {{process.output, result.standard_output},
                        {process.error, result.standard_error},
                        {process.measurement, report}};
    for (;;) {
        // Rebuilt each round from the sources still open; waiting[i] and polled[i] always belong
        // together.
        pollfd waiting[3];
        Source* polled[3];
        nfds_t count = 0;
        for (Source& source : sources) {
            if (source.descriptor >= 0) {
                waiting[count] = {source.descriptor, POLLIN, 0};
                polled[count++] = &source;
            }
        }
        if (count == 0) {
            return;
        }
        if (poll(waiting, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Any other poll failure gives up on the pipes but keeps the text read so far.
            for (nfds_t i = 0; i < count; ++i) {
                close(polled[i]->descriptor);
                polled[i]->descriptor = -1;
            }
            return;
        }
        for (nfds_t i = 0; i < count; ++i) {
            // Any event leads to a read, not just POLLIN: a hang-up without data makes read return
            // 0, which closes the source below.
            if (waiting[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            // One read per source and round, which cannot block since poll reported the
            // descriptor. Data beyond 4096 bytes waits for the next round; an error counts as the
            // end.
            const ssize_t got = read(waiting[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                polled[i]->text.append(buffer, static_cast<std::size_t>(got));
            } else {
                close(polled[i]->descriptor);
                polled[i]->descriptor = -1;
            }
        }
    }
}

// True when two NAME=value entries have the same name.
bool same_name(std::string_view a, std::string_view b)
{
    // Compares whole names, so PATH=/a matches PATH=/b but not PATHS=/a. Without an equals sign
    // the whole entry is the name.
    return a.substr(0, a.find('=')) == b.substr(0, b.find('='));
}

// Replaces the child's descriptor 1 as asked; ends the child when that
// cannot be done, so a test never runs with the wrong output.
// Puts the file at path, opened with flags, on descriptor; ends the child
// when that cannot be done.
void put_file_on(int descriptor, const std::string& path, int flags)
{
    const int opened = open(path.c_str(), flags, 0666);
    if (opened < 0 || dup2(opened, descriptor) < 0) {
        _exit(124);
    }
    // This descriptor is not close-on-exec, so the program would inherit it beside the copy.
    close(opened);
}

// Called when descriptor 1 is already the capture pipe, so captured needs no work. The other
// targets take the pipe's place, and the parent then reads an empty standard output.
void redirect_standard_output(StandardOutput target, const std::string& path)
{
    switch (target) {
    case StandardOutput::captured: return;
    case StandardOutput::file: put_file_on(STDOUT_FILENO, path, O_WRONLY | O_APPEND | O_CREAT); return;
    case StandardOutput::closed: close(STDOUT_FILENO); return;
    case StandardOutput::full_device: {
        const int full = open("/dev/full", O_WRONLY);
        if (full < 0 || dup2(full, STDOUT_FILENO) < 0) {
            _exit(124);
        }
        close(full);
        return;
    }
    case StandardOutput::unread_pipe: {
        int unread[2];
        if (pipe(unread) != 0 || dup2(unread[1], STDOUT_FILENO) < 0) {
            _exit(124);
        }
        // With the read end gone, a write to descriptor 1 raises SIGPIPE, or fails with EPIPE
        // where that signal is ignored.
        close(unread[0]);
        close(unread[1]);
        return;
    }
    }
}

// Runs in the forked child and never returns. Setup failures that are checked end it with a status
// of their own: 124 for a redirection, 125 for the gate, 126 for the directory and 127 for exec.
[[noreturn]] void become_child(const std::vector<std::string>& arguments, const ProcessOptions& options,
                               int out_pipe[2], int err_pipe[2], int measure_pipe[2], int in_pipe[2])
{
    // dup2 makes copies without the close-on-exec flag, so these outlive exec while the pipe's own
    // descriptors do not.
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    if (options.standard_input) {
        dup2(in_pipe[0], STDIN_FILENO);
    }
    // Without a runner no copy is made, so the report stays empty and the measurements stay at -1.
    if (!options.peak_rss_runner.empty()) {
        dup2(measure_pipe[1], measurement_descriptor);
    }
    // Comes before the files are opened and the program is executed, which makes their relative
    // paths start from this directory.
    if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) {
        _exit(126);
    }
    redirect_standard_output(options.standard_output, options.standard_output_path);
    if (!options.standard_input && !options.standard_input_path.empty()) {
        put_file_on(STDIN_FILENO, options.standard_input_path, O_RDONLY);
    }
    if (options.file_size_limit) {
        // An ignored signal stays ignored across exec, so a write past the limit fails with EFBIG
        // instead of killing the program.
        signal(SIGXFSZ, options.ignore_file_size_signal ? SIG_IGN : SIG_DFL);
        const rlimit limit{static_cast<rlim_t>(*options.file_size_limit),
                           static_cast<rlim_t>(*options.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The wait comes after the redirections, so little is left to do once the gate opens. End of
    // file or an error on the gate ends the child.
    if (options.start_gate >= 0) {
        char go = 0;
        if (read(options.start_gate, &go, 1) != 1) {
            _exit(125);
        }
    }
    std::vector<char*> argv;
    // The runner becomes argv[0] and is what execve starts; the program and its arguments follow
    // as the runner's arguments.
    if (!options.peak_rss_runner.empty()) {
        argv.push_back(const_cast<char*>(options.peak_rss_runner.c_str()));
    }
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // The entries added replace those of the same name.
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // With TZ=UTC added, an inherited TZ entry is left out, so the program does not find two
        // values for one name.
        const bool replaced = std::any_of(options.environment.begin(), options.environment.end(),
                                          [&](const std::string& added) { return same_name(*entry, added); });
        if (!replaced) {
            envp.push_back(*entry);
        }
    }
    for (const std::string& entry : options.environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    // Last of all, so that nothing the child does before exec runs short.
    if (options.address_space_limit) {
        const rlimit limit{static_cast<rlim_t>(*options.address_space_limit),
                           static_cast<rlim_t>(*options.address_space_limit)};
        setrlimit(RLIMIT_AS, &limit);
    }
    // execve does not search PATH, so argv[0] must be a path. It returns only on failure, and
    // _exit then avoids flushing output buffers copied from the test process.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

void close_both(int pipe_ends[2])
{
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

}  // namespace

// The bytes for the child's standard input, written whole into a pipe made
// large enough to hold them, so that the writer never waits for the child.
bool fill_input_pipe(int in_pipe[2], const std::vector<std::uint8_t>& bytes)
{
    if (pipe2(in_pipe, O_CLOEXEC) != 0) {
        return false;
    }
    // The pipe is filled before the fork, when nobody reads it, so a larger input asks for a
    // larger capacity first.
    if (bytes.size() > 4096) {
        fcntl(in_pipe[1], F_SETPIPE_SZ, static_cast<int>(bytes.size()));
    }
    std::size_t done = 0;
    // write may take only part of the bytes, so the loop goes on from done. Empty input skips it,
    // and the child meets end of file at once.
    while (done < bytes.size()) {
        const ssize_t wrote = write(in_pipe[1], bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) {
            close_both(in_pipe);
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // The child sees the end of its input only when no write end is left open.
    close(in_pipe[1]);
    in_pipe[1] = -1;
    return true;
}

// A returned pid of -1 means that nothing was started, and the pipes made up to then are closed
// again. Otherwise the caller owns the read ends and the child until finish_process.
RunningProcess start_process(const std::vector<std::string>& arguments, const ProcessOptions& options)
{
    RunningProcess process;
    int out_pipe[2];
    int err_pipe[2];
    int measure_pipe[2];
    // Stays -1 without input bytes, so the later calls to close on it do nothing but fail.
    int in_pipe[2] = {-1, -1};
    if (options.standard_input && !fill_input_pipe(in_pipe, *options.standard_input)) {
        return process;
    }
    // Close-on-exec also keeps programs started later from holding on to this child's pipes.
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
        close(in_pipe[0]);
        return process;
    }
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(in_pipe[0]);
        close_both(out_pipe);
        return process;
    }
    if (pipe2(measure_pipe, O_CLOEXEC) != 0) {
        close(in_pipe[0]);
        close_both(out_pipe);
        close_both(err_pipe);
        return process;
    }
    process.pid = fork();
    if (process.pid == 0) {
        become_child(arguments, options, out_pipe, err_pipe, measure_pipe, in_pipe);
    }
    // The parent's write ends must go, or read_until_closed would wait for an end of file that
    // never comes. This happens before the fork result is checked, as both outcomes need it.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    close(measure_pipe[1]);
    if (process.pid < 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        close(measure_pipe[0]);
        return process;
    }
    process.output = out_pipe[0];
    process.error = err_pipe[0];
    process.measurement = measure_pipe[0];
    return process;
}

ProcessResult finish_process(RunningProcess& process)
{
    ProcessResult result;
    std::string report;
    read_until_closed(process, result, report);
    int status = 0;
    pid_t waited = -1;
    // waitpid takes -1 as any child, so only a real pid is passed; a signal that interrupts the
    // wait just repeats it.
    if (process.pid > 0) {
        do {
            waited = waitpid(process.pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
    }
    // A child killed by a signal leaves exit_status at -1.
    if (waited == process.pid && WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    }
    long peak_rss_kib = -1;
    long long bytes_read = -1;
    long long read_calls = -1;
    long long cpu_microseconds = -1;
    // All four numbers or none: "5120 8192 3 1500" sets 5120 KiB, 8192 bytes, 3 calls and 1500
    // microseconds, while a shorter report changes nothing.
    if (!report.empty() && std::sscanf(report.c_str(), "%ld %lld %lld %lld", &peak_rss_kib, &bytes_read,
                                       &read_calls, &cpu_microseconds) == 4) {
        result.peak_rss_kib = peak_rss_kib;
        result.bytes_read = bytes_read;
        result.read_calls = read_calls;
        result.cpu_time = std::chrono::microseconds{cpu_microseconds};
    }
    // The system may give this pid to another process once the child has been waited for.
    process.pid = -1;
    return result;
}

ProcessResult run_process(const std::vector<std::string>& arguments, const ProcessOptions& options)
{
    RunningProcess process = start_process(arguments, options);
    return finish_process(process);
}

ProcessResult run_in(const std::filesystem::path& directory, const std::string& program,
                     const std::vector<std::string>& arguments, ProcessOptions options)
{
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Replaces any directory set in options. A relative program path is looked up from here too.
    options.working_directory = directory.string();
    return run_process(command, options);
}

void expect_silent_exit(const ProcessResult& result, int exit_status, const std::string& what)
{
    EXPECT_EQ(result.exit_status, exit_status) << what;
    EXPECT_EQ(result.standard_output, "") << what;
    EXPECT_EQ(result.standard_error, "") << what;
}
