/*
 * Implements the bomb and detect commands. Each checks its arguments, turns every photo into a
 * task and hands the tasks to runTasks. runTasks drives BombJobs on the main queue through a
 * headless host: one at a time for a single photo, two at a time for several. Each finished job
 * either adds a JSON detection (detect), writes the bombed JPEG, or counts a photo with too few
 * faces. Failures and face shortages set the exit status, and detect prints its detections as JSON
 * on standard output.
 */
#include "app/bomb_command.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "analytics/usage_analytics.h"
#include "app/bomb_job.h"
#include "app/command_line.h"
#include "app/headless_host.h"
#include "platform/storage/files.h"
#include "platform/runtime/main_queue.h"
#include "platform/storage/user_defaults.h"

namespace mugzap {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNotEnoughFaces = "Two or more faces needed for bombing";
// Long enough for the slowest photo on a slow machine; a job never waits on anything but its worker.
constexpr double kJobTimeoutSeconds = 600;

struct Task {
    fs::path photo;
    fs::path output;  // empty for detect
};

struct Outcome {
    int failures = 0;
    int withoutFaces = 0;
    nlohmann::json detections = nlohmann::json::array();

    // Failures win over face shortages. For example, 1 failure and 3 photos without faces give 1,
    // while no failure and one such photo give 2.
    int exitStatus() const { return failures ? 1 : withoutFaces ? 2 : 0; }
};

nlohmann::json describeFaces(const BombJobResult& result) {
    auto point = [](const std::optional<Point>& p) -> nlohmann::json {
        // A missing eye becomes JSON null rather than a dropped key.
        if (!p) return nullptr;
        return {{"x", p->x}, {"y", p->y}};
    };
    nlohmann::json faces = nlohmann::json::array();
    for (const FoundFace& f : result.faces)
        faces.push_back({{"index", f.index},
                         {"rect",
                          {{"x", f.rect.origin.x},
                           {"y", f.rect.origin.y},
                           {"width", f.rect.size.width},
                           {"height", f.rect.size.height}}},
                         {"angleTag", f.angleTag},
                         {"leftEye", point(f.leftEye)},
                         {"rightEye", point(f.rightEye)}});
    return faces;
}

// Runs the tasks through editors, two at a time so that both cores work.
Outcome runTasks(std::deque<Task> tasks, const BombJobOptions& options, UserDefaults& defaults) {
    Outcome outcome;
    MainQueue& queue = MainQueue::shared();
    HeadlessHost host(queue);
    const std::size_t total = tasks.size();
    const bool batch = total > 1;
    // The in-place progress line is drawn only for batches on a terminal; piped runs get plain
    // per-photo lines.
    const bool progress = batch && ::isatty(STDERR_FILENO);
    BombJobOptions jobOptions = options;
    // A batch runs two jobs at once, so each job's detector gets one thread.
    if (batch) jobOptions.detectorThreads = 1;

    struct Running {
        Task task;
        std::unique_ptr<BombJob> job;
    };
    std::vector<Running> running;
    std::size_t done = 0;
    auto report = [&](const Task& task, const std::string& line) {
        // Clears the progress line first so the message does not run into it.
        if (progress) std::fputs("\r\033[K", stderr);
        std::fprintf(stderr, "%s: %s\n", task.photo.c_str(), line.c_str());
    };
    auto startNext = [&] {
        while (!tasks.empty() && running.size() < (batch ? 2u : 1u)) {
            Task task = std::move(tasks.front());
            tasks.pop_front();
            auto job = std::make_unique<BombJob>(host, defaults, UsageAnalytics::sharedInstance());
            // A job that cannot start counts as done and failed, and the loop moves on to fill its
            // slot from the queue.
            if (auto error = job->start(task.photo, jobOptions)) {
                if (progress) std::fputs("\r\033[K", stderr);
                std::fprintf(stderr, "mugzap: %s\n", error->description.c_str());
                ++outcome.failures;
                ++done;
                continue;
            }
            running.push_back({std::move(task), std::move(job)});
        }
    };
    auto finishOne = [&](Running& r) {
        BombJobResult result = r.job->finish();
        ++done;
        // A detect task records its detection whatever the face count and returns before the
        // shortage check, so detect never counts photos without faces.
        if (r.task.output.empty()) {
            outcome.detections.push_back({{"photo", r.task.photo.string()},
                                          {"width", result.canvasSize.width},
                                          {"height", result.canvasSize.height},
                                          {"faces", describeFaces(result)}});
            return;
        }
        if (result.outcome == BombJobResult::Outcome::NotEnoughFaces) {
            ++outcome.withoutFaces;
            if (batch) report(r.task, kNotEnoughFaces);
            else std::fprintf(stderr, "%s\n", kNotEnoughFaces);
            return;
        }
        if (auto error = writeOutput(r.task.output, result.jpeg)) {
            std::fprintf(stderr, "mugzap: %s\n", error->description.c_str());
            ++outcome.failures;
            return;
        }
        // The face count goes to standard output only for one photo written to a file, so it never
        // mixes into JPEG data written to standard output.
        if (!batch && r.task.output != kStandardOutput)
            std::printf("%s: %zu faces\n", r.task.output.c_str(), result.faces.size());
    };

    startNext();
    while (!running.empty()) {
        // Runs the main queue until some running job has finished or kJobTimeoutSeconds pass. A
        // false result is handled as that timeout.
        const bool any = queue.runUntil(
            [&] {
                for (const Running& r : running)
                    if (r.job->finished()) return true;
                return false;
            },
            kJobTimeoutSeconds);
        if (!any) {
            std::fprintf(stderr, "mugzap: face detection did not finish\n");
            // Every job still running or queued counts as failed. When running goes out of scope,
            // each job's destructor still waits for its worker.
            outcome.failures += static_cast<int>(running.size() + tasks.size());
            break;
        }
        // Several jobs may finish in one round. erase returns the next element, so no job is
        // skipped.
        for (auto it = running.begin(); it != running.end();) {
            if (!it->job->finished()) {
                ++it;
                continue;
            }
            finishOne(*it);
            it = running.erase(it);
        }
        // For example, "3/10 photos" is shown once three of ten are done, with failed starts
        // included.
        if (progress) std::fprintf(stderr, "\r\033[K%zu/%zu photos", done, total);
        // Refills the freed slots before waiting again.
        startNext();
    }
    if (progress) std::fputs("\n", stderr);
    return outcome;
}

fs::path defaultOutput(const fs::path& photo, const fs::path& folder) {
    // For example, photo trip/beach.png with folder out gives out/beach-bombed.jpg. Without -d,
    // the folder is ".".
    return folder / (photo.stem().string() + "-bombed.jpg");
}

}  // namespace

int runBombCommand(const std::vector<std::string_view>& args) {
    CommandLine line(args);
    const auto output = line.option("-o");
    const auto folder = line.option("-d");
    const auto rebombs = line.intOption("--rebomb");
    const bool blend = line.flag("--blend");
    if (auto error = line.error()) return usageError(*error);
    const auto& photos = line.operands();
    if (photos.empty()) return usageError("bomb needs a photo");
    if (output && photos.size() > 1) return usageError("-o takes one photo; use -d for several");
    if (output && folder) return usageError("-o and -d do not go together");
    if (rebombs && *rebombs < 0) return usageError("--rebomb takes a count of 0 or more");
    if (folder) {
        std::error_code error;
        // The error code is ignored and the directory check below decides, so a folder that
        // already exists passes.
        fs::create_directories(*folder, error);
        if (!fs::is_directory(*folder)) {
            std::fprintf(stderr, "mugzap: cannot make the folder %s\n", std::string(*folder).c_str());
            return 1;
        }
    }

    std::deque<Task> tasks;
    for (const auto& photo : photos)
        tasks.push_back({fs::path(photo), output ? fs::path(*output) : defaultOutput(photo, folder ? *folder : ".")});
    BombJobOptions options;
    options.rebombs = rebombs.value_or(0);
    options.blend = blend;
    return runTasks(std::move(tasks), options, standardUserDefaults()).exitStatus();
}

int runDetectCommand(const std::vector<std::string_view>& args) {
    CommandLine line(args);
    if (auto error = line.error()) return usageError(*error);
    const auto& photos = line.operands();
    if (photos.empty()) return usageError("detect needs a photo");
    std::deque<Task> tasks;
    for (const auto& photo : photos) tasks.push_back({fs::path(photo), {}});
    BombJobOptions options;
    options.render = false;
    // Finding faces bombs too; that must not count as the user's bombing.
    auto scratch = UserDefaults::open(":memory:");
    if (!scratch) {
        std::fprintf(stderr, "mugzap: %s\n", scratch.error().description.c_str());
        return 1;
    }
    Outcome outcome = runTasks(std::move(tasks), options, *scratch.value());
    // When every photo failed, nothing is printed. One photo prints its object and several print
    // an array; for example, two photos with one failure print an array of one and exit 1.
    if (outcome.failures && outcome.detections.empty()) return 1;
    const nlohmann::json out =
        photos.size() == 1 && outcome.detections.size() == 1 ? outcome.detections[0] : outcome.detections;
    std::printf("%s\n", out.dump(2).c_str());
    return outcome.failures ? 1 : 0;
}

}  // namespace mugzap
