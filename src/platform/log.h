#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// The debug log. Writes "[level] message" to stderr unless a sink is installed. Main thread only.
class Log {
public:
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    static void SetSink(LogSink sink);  // an empty sink restores stderr

    // Also keeps every line in this file, flushed line by line so that it survives a crash.
    // The previous session's file is kept beside it as <name>.1. False (and stderr only) when
    // the file cannot be opened. CloseFile stops it.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();
    static constexpr const char* kFileName = "roadwise.log";
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    static std::string_view LevelName(LogLevel level);  // "debug", "info", "warning", "error"
};

// Collects log lines for as long as it lives, for tests; restores stderr and the previous
// minimum level afterwards.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    size_t Count(LogLevel level) const;
    bool Contains(std::string_view fragment) const;

private:
    std::vector<Entry> entries_;
    LogLevel previousMinimum_;
};

}  // namespace platform
