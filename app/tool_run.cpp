/*
 * Runs a whole tool-mode command: the palette is settled first, then each picture's result is
 * taken in command-line order, reported, and its outputs staged. Worker threads do nothing but
 * convert; run_tool's own thread does the staging and printing, so OutputBatch needs no lock.
 * Lines are held in the batch until the outputs staged before them have been dealt with, which
 * makes the last flush necessary. A failed picture does not stop the run, and the first nonzero
 * status becomes the result.
 */
#include "app/tool_run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "app/exit_status.h"
#include "app/output_path.h"
#include "app/printable_name.h"
#include "app/standard_output.h"
#include "app/tool_job.h"
#include "bmp2cbm/file/file_write_internal.h"

namespace {

// Jobs run on worker threads and are handed back in order: result i only
// after results 0 to i - 1, so that the outputs and every line come out as
// with one job at a time.
class OrderedJobs {
public:
    // Starts no more threads than pictures: 3 pictures with --jobs 8 get 3 workers. With one
    // worker there are no threads and take converts on the spot. hardware_concurrency may return
    // 0, hence the floor of 1. Both arguments are kept by reference and must outlive this object.
    OrderedJobs(const ToolOptions& options, const RunPalette& palette)
        : options_(options), palette_(palette), results_(options.pictures.size())
    {
        const unsigned wanted = options.jobs != 0 ? options.jobs : std::max(1U, std::thread::hardware_concurrency());
        const std::size_t workers = std::min<std::size_t>(wanted, results_.size());
        if (workers > 1) {
            for (std::size_t i = 0; i < workers; ++i) {
                workers_.emplace_back([this] { work(); });
            }
        }
    }

    ~OrderedJobs()
    {
        // Moves the counter past the last picture, so each worker finishes the job in hand and
        // claims no other before it is joined.
        next_.store(results_.size());
        workers_.clear();  // joins
    }

    OrderedJobs(const OrderedJobs&) = delete;
    OrderedJobs& operator=(const OrderedJobs&) = delete;

    JobResult take(std::size_t i)
    {
        if (workers_.empty()) {
            return convert_job(options_.pictures[i], options_, palette_);
        }
        // Each index may be taken once only: the slot is emptied to free the result, and a second
        // wait on it would not end.
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return results_[i].has_value(); });
        JobResult result = std::move(*results_[i]);
        results_[i].reset();
        return result;
    }

private:
    void work()
    {
        // The atomic increment gives each picture to exactly one worker. With two workers, 0 and 1
        // start together and whichever ends first claims 2.
        for (std::size_t i = next_++; i < results_.size(); i = next_++) {
            // Converts outside the lock, so that workers do not wait for each other. An exception
            // leaving a thread would end the process, so this relies on convert_job never
            // throwing.
            JobResult result = convert_job(options_.pictures[i], options_, palette_);
            {
                const std::lock_guard lock(mutex_);
                results_[i] = std::move(result);
            }
            done_.notify_all();
        }
    }

    const ToolOptions& options_;
    const RunPalette& palette_;
    // One slot per picture, filled and emptied under mutex_. The vector is never resized, so its
    // size may be read without the lock.
    std::vector<std::optional<JobResult>> results_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::condition_variable done_;
    // Declared last, so that the threads start after the members they use exist and are gone
    // before those are destroyed.
    std::vector<std::jthread> workers_;
};

// An output's identity: its directory (device and inode) and its name in
// it, so that two spellings of one path are one output.
using OutputIdentity = std::tuple<dev_t, ino_t, std::string>;

std::optional<OutputIdentity> identity_of(const std::string& path)
{
    // Looks up the directory because the output itself may not exist yet. "b.cbm" is looked up in
    // ".", "/b.cbm" in "/", and "out/b.cbm" and "./out/b.cbm" give the same identity.
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return OutputIdentity{status.st_dev, status.st_ino, slash == std::string::npos ? path : path.substr(slash + 1)};
}

// A line for standard output or standard error, held until the outputs
// before it are in place.
struct Line {
    FILE* stream;
    std::string text;
};

// The outputs of a run, staged and put in place in batches, flushed
// together (one syncfs a batch), with the lines that follow them.
class OutputBatch {
public:
    explicit OutputBatch(const ToolOptions& options) : settings_{options.sync} {}

    // Stages one output; false, with the status, when it cannot be.
    int stage(const std::string& picture, JobOutput& output, const std::string& line)
    {
        // Standard output has nothing to stage: the bytes are written at once, ahead of any lines
        // still held.
        if (output.path == "-") {
            const std::span<const std::uint8_t> blocks[] = {output.bytes};
            const bmp2cbm::Reason written = bmp2cbm::write_all(STDOUT_FILENO, blocks);
            return written == bmp2cbm::Reason::ok ? 0 : fail(picture, written);
        }
        const std::optional<OutputIdentity> identity = identity_of(output.path);
        // outputs_ is not cleared by flush, so a collision is found even with an output of an
        // earlier batch.
        if (identity && !outputs_.insert(*identity).second) {
            say(stderr, "bmp2cbm: " + printable_name(picture) + ": " + failure_text(bmp2cbm::Reason::output_collision) +
                            ": " + printable_name(output.path));
            return CONVERTER_EXIT_OUTPUT_COLLISION;
        }
        const std::span<const std::uint8_t> blocks[] = {output.bytes};
        // Staged directly in its slot, which is removed again on failure so that pending_ and
        // names_ keep matching indexes.
        PendingOutput& pending = pending_.emplace_back();
        if (const bmp2cbm::Reason staged = stage_output(output.path, blocks, pending); staged != bmp2cbm::Reason::ok) {
            pending_.pop_back();
            return fail(picture, staged);
        }
        names_.push_back(picture);
        if (!line.empty()) {
            say(stdout, line);
        }
        if (pending_.size() >= batch_size) {
            return flush();
        }
        return 0;
    }

    // A line that comes after the outputs staged so far.
    void say(FILE* stream, std::string text) { lines_.push_back({stream, std::move(text)}); }

    // Puts every staged output in place, then prints the lines held.
    int flush()
    {
        int status = 0;
        if (!pending_.empty()) {
            put_outputs_in_place(pending_, settings_);
            // Must come before the printing loop, since fail adds its line to lines_ and that line
            // is to appear in this same flush.
            for (std::size_t i = 0; i < pending_.size(); ++i) {
                if (pending_[i].write.outcome != bmp2cbm::Reason::ok && status == 0) {
                    status = fail(names_[i], pending_[i].write.outcome);
                }
            }
        }
        pending_.clear();
        names_.clear();
        for (const Line& line : lines_) {
            // After one failed print the rest are skipped and printed_ stays false for the run.
            printed_ = printed_ && std::fprintf(line.stream, "%s\n", line.text.c_str()) >= 0;
        }
        lines_.clear();
        return status;
    }

    bool printed() const { return printed_; }

private:
    int fail(const std::string& picture, bmp2cbm::Reason reason)
    {
        say(stderr, "bmp2cbm: " + printable_name(picture) + ": " + failure_text(reason));
        return converter_exit_for(reason);
    }

    static constexpr std::size_t batch_size = 64;
    OutputSettings settings_;
    std::vector<PendingOutput> pending_;
    std::vector<std::string> names_;
    std::vector<Line> lines_;
    std::set<OutputIdentity> outputs_;
    bool printed_ = true;
};

std::string line_of(const std::string& picture, const std::string& text)
{
    return printable_name(picture) + ": " + text;
}

// What one picture's result says and writes; its status.
int report(const std::string& picture, JobResult& result, const ToolOptions& options, OutputBatch& batch)
{
    if (!options.quiet && !options.check) {
        for (const std::string& warning : result.warnings) {
            batch.say(stderr, "bmp2cbm: " + line_of(picture, "warning: " + warning));
        }
    }
    if (options.check) {
        if (result.status != 0) {
            batch.say(stdout, line_of(picture, result.failure));
        }
        for (const JobOutput& output : result.outputs) {
            // A single output goes by its picture's name; several need their own paths to be told
            // apart.
            const std::string name = result.outputs.size() == 1 ? picture : output.path;
            batch.say(stdout, line_of(name, output.summary));
        }
        return result.status;
    }
    if (result.status != 0) {
        batch.say(stderr, "bmp2cbm: " + line_of(picture, result.failure));
        return result.status;
    }
    for (JobOutput& output : result.outputs) {
        const std::string line = options.verbose ? printable_name(picture) + " -> " + printable_name(output.path) +
                                                       ": " + output.summary
                                                 : std::string();
        if (const int status = batch.stage(picture, output, line); status != 0) {
            return status;
        }
    }
    return 0;
}

}  // namespace

int run_tool(const ToolOptions& options)
{
    const bool can_print = hold_standard_output();
    RunPalette palette;
    // The palette must be complete before the workers start, as they read it without a lock.
    if (const int status = prepare_run_palette(options, palette); status != 0) {
        return status;
    }
    int first_failure = 0;
    OutputBatch batch(options);
    {
        OrderedJobs jobs(options, palette);
        for (std::size_t i = 0; i < options.pictures.size(); ++i) {
            JobResult result = jobs.take(i);
            const int status = report(options.pictures[i], result, options, batch);
            if (first_failure == 0) {
                first_failure = status;
            }
        }
    }
    // The flush sits in the initialiser so that it runs even after a failure; only the use of its
    // status depends on first_failure.
    if (const int status = batch.flush(); first_failure == 0) {
        first_failure = status;
    }
    const bool printed = can_print && batch.printed() && std::fflush(stdout) == 0 && !std::ferror(stdout);
    // Lost lines change the exit status only when --verbose or --check asked for them, and an
    // earlier failure takes precedence.
    if (first_failure == 0 && !printed && (options.verbose || options.check)) {
        return CONVERTER_EXIT_NOT_PRINTED;
    }
    return first_failure;
}
