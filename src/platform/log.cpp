/*
 * Passes each message at or above the minimum level to the log file, if one is open, and then to
 * the installed sink or, without one, to stderr. The sink, the level and the file handle are
 * shared by the whole process and have no lock. LogCapture takes over the sink and the level while
 * it lives.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

namespace platform {

namespace {

// Built on first use, so code that logs during static initialisation still finds a constructed
// sink.
LogSink& InstalledSink() {
    static LogSink sink;
    return sink;
}

LogLevel minimumLevel = LogLevel::Debug;
std::FILE* logFile = nullptr;

// A string_view need not end in a null character, so the text is written by length.
void WriteLine(std::FILE* out, LogLevel level, std::string_view message) {
    const std::string_view name = Log::LevelName(level);
    std::fputc('[', out);
    std::fwrite(name.data(), 1, name.size(), out);
    std::fputs("] ", out);
    std::fwrite(message.data(), 1, message.size(), out);
    std::fputc('\n', out);
}

void WriteToStderr(LogLevel level, std::string_view message) {
    WriteLine(stderr, level, message);
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    if (level < minimumLevel) {
        return;
    }
    if (logFile != nullptr) {
        WriteLine(logFile, level, message);
        std::fflush(logFile);
    }
    const LogSink& sink = InstalledSink();
    if (sink) {
        sink(level, message);
    } else {
        WriteToStderr(level, message);
    }
}

bool Log::OpenFile(const std::filesystem::path& path) {
    // Closing first means that reopening the same path does not rename a file still being written.
    CloseFile();
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        std::filesystem::path previous = path;
        previous += ".1";
        // A failed rename is ignored; opening with "w" then empties the old file and logging
        // starts all the same.
        std::filesystem::rename(path, previous, error);
    }
    logFile = std::fopen(path.string().c_str(), "w");
    if (logFile == nullptr) {
        return false;
    }
    const std::time_t now = std::time(nullptr);
    // The stamp needs 20 characters and a terminator. The question mark remains if the time cannot
    // be converted.
    char stamp[32] = "?";
    if (const std::tm* utc = std::gmtime(&now)) {
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", utc);
    }
    std::fprintf(logFile, "roadwise log, started %s\n", stamp);
    std::fflush(logFile);
    return true;
}

void Log::CloseFile() {
    if (logFile != nullptr) {
        std::fclose(logFile);
        logFile = nullptr;
    }
}

void Log::SetSink(LogSink sink) {
    InstalledSink() = std::move(sink);
}

void Log::SetMinimumLevel(LogLevel level) {
    minimumLevel = level;
}

LogLevel Log::MinimumLevel() {
    return minimumLevel;
}

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators.
    return "log";
}

LogCapture::LogCapture() : previousMinimum_(Log::MinimumLevel()) {
    Log::SetMinimumLevel(LogLevel::Debug);
    // The sink holds this, so the destructor has to take it out before entries_ is gone.
    Log::SetSink([this](LogLevel level, std::string_view message) {
        entries_.push_back({level, std::string(message)});
    });
}

LogCapture::~LogCapture() {
    Log::SetSink({});
    Log::SetMinimumLevel(previousMinimum_);
}

size_t LogCapture::Count(LogLevel level) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [level](const Entry& e) { return e.level == level; }));
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(entries_.begin(), entries_.end(), [fragment](const Entry& e) {
        return e.message.find(fragment) != std::string::npos;
    });
}

}  // namespace platform
