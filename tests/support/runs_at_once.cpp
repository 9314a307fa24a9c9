/*
 * Starts one child per input behind a shared pipe, releases them with a single write, then
 * collects them in input order.
 */
#include "support/runs_at_once.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

void convert_at_once(const std::string& directory, const std::vector<std::string>& inputs,
                     std::vector<ProcessResult>& results)
{
    int gate[2];
    ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
    ProcessOptions options;
    options.working_directory = directory;
    options.start_gate = gate[0];
    std::vector<RunningProcess> running;
    for (const std::string& input : inputs) {
        running.push_back(start_process({BMP2CBM_PATH, input}, options));
    }
    close(gate[0]);
    // Each child reads one byte, so the gate needs exactly as many as there are children; one byte
    // would release only one.
    const std::string go(running.size(), 'g');
    EXPECT_EQ(write(gate[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
    close(gate[1]);

    results.clear();
    for (RunningProcess& child : running) {
        results.push_back(finish_process(child));
    }
}
