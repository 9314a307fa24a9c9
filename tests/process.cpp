/*
 * Runs a program in a forked child and gathers its two output streams, each over a pipe of its
 * own, then its exit status. The parent reads both streams to their end before it waits for the
 * child. A child that cannot enter its working directory exits with 126, one that cannot start the
 * program with 127.
 */
#include "process.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string read_all(int descriptor)
{
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(descriptor, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(descriptor);
    return text;
}

[[noreturn]] void become_child(const std::vector<std::string>& arguments, const ProcessOptions& options,
                               int out_pipe[2], int err_pipe[2])
{
    // execv keeps descriptors 1 and 2, so the program writes into the pipes without knowing of
    // them; the original pipe descriptors are then surplus.
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    close(out_pipe[0]);
    close(err_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) {
        _exit(126);
    }
    if (options.file_size_limit) {
        // An ignored signal stays ignored across execv: a write past the limit fails with an error
        // instead of killing the program.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(*options.file_size_limit),
                           static_cast<rlim_t>(*options.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& arguments, const ProcessOptions& options)
{
    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        become_child(arguments, options, out_pipe, err_pipe);
    }
    // End of file arrives only when every write end is closed, the parent's own copies included;
    // otherwise read_all would never return.
    close(out_pipe[1]);
    close(err_pipe[1]);
    ProcessResult result;
    result.standard_output = read_all(out_pipe[0]);
    result.standard_error = read_all(err_pipe[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    }
    return result;
}
