#include "app/standard_output.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool hold_standard_output()
{
    if (fcntl(STDOUT_FILENO, F_GETFD) != -1) {
        return true;
    }
    // The caller prints nothing when this returns false, so descriptor 1
    // left closed (no /dev/null to open) is harmless too.
    const int placeholder = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (placeholder >= 0 && placeholder != STDOUT_FILENO) {
        dup2(placeholder, STDOUT_FILENO);
        close(placeholder);
    }
    return false;
}

bool print_length(std::uint32_t length)
{
    const bool formatted = std::printf("%lu", static_cast<unsigned long>(length)) >= 0;
    const bool flushed = std::fflush(stdout) == 0;
    return formatted && flushed && !std::ferror(stdout);
}
