#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace platform {

namespace {

LogSink& InstalledSink() {
    static LogSink sink;
    return sink;
}

LogLevel minimumLevel = LogLevel::Debug;

void WriteToStderr(LogLevel level, std::string_view message) {
    const std::string_view name = Log::LevelName(level);
    std::fputc('[', stderr);
    std::fwrite(name.data(), 1, name.size(), stderr);
    std::fputs("] ", stderr);
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    if (level < minimumLevel) {
        return;
    }
    const LogSink& sink = InstalledSink();
    if (sink) {
        sink(level, message);
    } else {
        WriteToStderr(level, message);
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
    return "log";
}

LogCapture::LogCapture() : previousMinimum_(Log::MinimumLevel()) {
    Log::SetMinimumLevel(LogLevel::Debug);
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
