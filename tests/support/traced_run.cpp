/*
 * Forks a child that asks to be traced, stops itself and then executes the program, while the
 * parent steps it from one system-call stop to the next. At the first write into a marked file the
 * parent runs the callback, sends the signal and detaches. Every path after a successful fork
 * waits for the child, so its end can be recorded and no zombie stays behind.
 */
#include "support/traced_run.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's status when it cannot ask to be traced.
constexpr int cannot_be_traced = 77;

// Runs in the child and never returns: it either becomes the program or leaves by _exit, which
// skips the exit handlers and stdio buffers copied from the parent.
[[noreturn]] void become_traced_child(const StopAtWrite& plan)
{
    if (chdir(plan.working_directory.c_str()) != 0) {
        _exit(126);
    }
    // An ignored signal stays ignored across execv, unlike a handler, so the program inherits
    // this.
    if (plan.signal_ignored_at_start) {
        signal(plan.signal_number, SIG_IGN);
    }
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
        _exit(cannot_be_traced);
    }
    // Stops here so that the parent can set its options before the program's first instruction.
    raise(SIGSTOP);
    std::vector<char*> argv;
    for (const std::string& argument : plan.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

pid_t wait_for(pid_t pid, int& status)
{
    pid_t waited = -1;
    do {
        // A signal to the parent may interrupt the wait, which is then simply repeated.
        waited = waitpid(pid, &status, __WALL);
    } while (waited < 0 && errno == EINTR);
    return waited;
}

void record_end(int status, StoppedRun& run)
{
    if (WIFEXITED(status)) {
        run.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.end_signal = WTERMSIG(status);
    }
}

bool is_write(std::uint64_t number)
{
    return number == SYS_write || number == SYS_writev || number == SYS_pwrite64;
}

// The path of the child's descriptor, as /proc shows it.
std::string descriptor_path(pid_t pid, std::uint64_t descriptor)
{
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor);
    char target[4096];
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// True when the child, in a system-call stop, is entering a write into a
// file marked as the plan says. Sets why_not when the call cannot be read.
bool entering_marked_write(pid_t pid, const StopAtWrite& plan, std::string& why_not)
{
    __ptrace_syscall_info info{};
    // The request takes the buffer's size in the address argument and returns the number of bytes
    // available, so 0 or less means nothing to read.
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
        why_not = std::string("PTRACE_GET_SYSCALL_INFO: ") + std::strerror(errno);
        return false;
    }
    // A system call stops the child at entry and again at exit; only at entry has the write not
    // yet happened. The first argument is the descriptor.
    return info.op == PTRACE_SYSCALL_INFO_ENTRY && is_write(info.entry.nr) &&
           descriptor_path(pid, info.entry.args[0]).find(plan.file_marker) != std::string::npos;
}

}  // namespace

StoppedRun run_stopped_at_write(const StopAtWrite& plan)
{
    StoppedRun run;
    const pid_t pid = fork();
    if (pid < 0) {
        run.why_not_traced = "fork failed";
        return run;
    }
    if (pid == 0) {
        become_traced_child(plan);
    }
    int status = 0;
    if (wait_for(pid, status) != pid || !WIFSTOPPED(status)) {
        record_end(status, run);
        // The child's status tells a refused trace, 77, from any other early end.
        run.why_not_traced = run.exit_status == cannot_be_traced ? "PTRACE_TRACEME is refused" : "no stop";
        return run;
    }
    // TRACESYSGOOD marks system-call stops with bit 0x80, EXITKILL kills the child should the
    // tracer die, and TRACEEXEC reports execv as an event stop in place of a plain SIGTRAP.
    if (ptrace(PTRACE_SETOPTIONS, pid, nullptr,
               reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC)) != 0) {
        run.why_not_traced = std::string("PTRACE_SETOPTIONS: ") + std::strerror(errno);
        kill(pid, SIGKILL);
        wait_for(pid, status);
        return run;
    }
    run.traced = true;
    int pass_on = 0;  // the signal the child stopped for, handed on as it goes on
    for (;;) {
        // Goes on to the next system-call entry or exit, or to a signal, delivering pass_on if it
        // is not 0.
        if (ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass_on))) != 0) {
            break;
        }
        pass_on = 0;
        if (wait_for(pid, status) != pid || WIFEXITED(status) || WIFSIGNALED(status)) {
            record_end(status, run);
            return run;
        }
        const int stop = WSTOPSIG(status);
        if (stop == (SIGTRAP | 0x80)) {
            std::string why_not;
            if (entering_marked_write(pid, plan, why_not)) {
                run.stopped_in_write = true;
                if (plan.while_stopped) {
                    plan.while_stopped();
                }
                // The child is still stopped, so the signal waits until the detach lets it run on.
                kill(pid, plan.signal_number);
                ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
                break;
            }
            if (!why_not.empty()) {
                run.traced = false;
                run.why_not_traced = why_not;
                kill(pid, SIGKILL);
                break;
            }
        } else if (stop != SIGTRAP && stop != SIGSTOP) {
            pass_on = stop;  // a signal meant for the program, not an event of tracing
        }
    }
    // Reached by leaving the loop with the child not yet reaped; the return inside the loop has
    // already recorded its end.
    wait_for(pid, status);
    record_end(status, run);
    return run;
}
