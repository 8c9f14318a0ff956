/*
 * Sends log lines through one process-wide logger guarded by one mutex. Until SetFolder succeeds,
 * a logger for standard error alone is built on first use; SetFolder then swaps in one that also
 * appends to a file. The public methods lock the mutex before they touch the shared state.
 */
#include "platform/device/PlatformLog.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <memory>
#include <mutex>
#include <system_error>

namespace device {

namespace {

constexpr const char* kFileName = "platform.log";

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::filesystem::path filePath;
};

// Being a function-local static, the state is built on first use, so logging also works during
// static initialisation.
LogState& State() {
    static LogState state;
    return state;
}

std::shared_ptr<spdlog::logger> MakeLogger(std::vector<spdlog::sink_ptr> sinks) {
    auto logger = std::make_shared<spdlog::logger>("platform", sinks.begin(), sinks.end());
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
    logger->set_level(spdlog::level::info);
    // Write logs at info, below this level, so its lines may stay buffered until Flush or a later
    // warning.
    logger->flush_on(spdlog::level::warn);
    return logger;
}

// Successive loggers share this one sink, and with it the sink's own lock.
spdlog::sink_ptr StandardErrorSink() {
    static const spdlog::sink_ptr sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    return sink;
}

// Callers hold the state's mutex.
spdlog::logger& Logger(LogState& state) {
    if (!state.logger) state.logger = MakeLogger({StandardErrorSink()});
    return *state.logger;
}

}  // namespace

bool PlatformLog::SetFolder(const std::filesystem::path& folder) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto path = folder / kFileName;
    try {
        // Passing false appends instead of truncating. A file that cannot be opened throws here,
        // before the state changes, so the old logger and path survive.
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), false);
        if (state.logger) state.logger->flush();
        state.logger = MakeLogger({StandardErrorSink(), file});
        state.filePath = path;
        return true;
    } catch (const spdlog::spdlog_ex& failure) {
        // The mutex is already held and is not recursive, so calling Write here would lock it
        // twice.
        Logger(state).warn("cannot open the log file {}: {}", path.string(), failure.what());
        return false;
    }
}

void PlatformLog::Write(std::string_view line) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Passing the line as an argument prints braces in it as they are, instead of reading them as
    // format fields.
    Logger(state).info("{}", line);
}

void PlatformLog::Flush() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    Logger(state).flush();
}

std::filesystem::path PlatformLog::FilePath() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.filePath;
}

}  // namespace device
