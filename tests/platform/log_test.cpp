/*
 * Checks where log lines go: to stderr, to a LogCapture that records them, and to an optional
 * file. The minimum level, the sink and the open file are shared by the whole process, so a test
 * that changes one has to restore it. The file test follows one path through two sessions, since
 * opening it again sets the earlier contents aside.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace platform {
namespace {

TEST(Log, WritesLevelAndMessageLinesToStderr) {
    testing::internal::CaptureStderr();
    Log::Warning("the preference store was damaged");
    Log::Info("started");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[warning] the preference store was damaged\n[info] started\n");
}

TEST(Log, DropsLinesBelowTheMinimumLevel_CaptureRestoresIt) {
    Log::SetMinimumLevel(LogLevel::Warning);
    {
        // The capture lets Debug lines through for its lifetime although the minimum is Warning;
        // its destructor puts Warning back, which is checked below.
        LogCapture capture;
        Log::Debug("seen while capturing");
        EXPECT_EQ(capture.Count(LogLevel::Debug), 1u);
    }
    EXPECT_EQ(Log::MinimumLevel(), LogLevel::Warning);
    testing::internal::CaptureStderr();
    Log::Info("dropped");
    Log::Error("kept");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] kept\n");
    // Later tests log at Debug and Info and need the low threshold again.
    Log::SetMinimumLevel(LogLevel::Debug);
}

TEST(Log, SinkReceivesEveryLine) {
    LogCapture capture;
    Log::Debug("a");
    Log::Error("b");
    ASSERT_EQ(capture.entries().size(), 2u);
    EXPECT_EQ(capture.entries()[1].level, LogLevel::Error);
    EXPECT_EQ(capture.entries()[1].message, "b");
    EXPECT_TRUE(capture.Contains("a"));
}

}  // namespace
}  // namespace platform

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(LogFile, KeepsEveryLineFlushedAndThePreviousSessionBeside) {
    // The process id keeps test processes running side by side out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("roadwise_log_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / platform::Log::kFileName;
    platform::LogCapture capture;  // keeps stderr quiet; the file gets the lines as well
    ASSERT_TRUE(platform::Log::OpenFile(path));
    platform::Log::Warning("first session");
    // Read while still open: a crash right now must not lose the line.
    EXPECT_NE(ReadAll(path).find("[warning] first session\n"), std::string::npos);
    // Opening the same path again moves the first session to the ".1" file and starts an empty
    // one, so just one older session is looked for below.
    ASSERT_TRUE(platform::Log::OpenFile(path));
    platform::Log::Info("second session");
    platform::Log::CloseFile();
    platform::Log::Info("after closing");
    const std::string now = ReadAll(path);
    EXPECT_NE(now.find("[info] second session"), std::string::npos);
    EXPECT_EQ(now.find("first session"), std::string::npos);
    EXPECT_EQ(now.find("after closing"), std::string::npos);
    auto previous = path;
    // This appends to the file name itself; the / operator would make a path inside it.
    previous += ".1";
    EXPECT_NE(ReadAll(previous).find("first session"), std::string::npos);
    // OpenFile does not create missing parent folders; it reports failure, and logging goes on
    // without a file.
    EXPECT_FALSE(platform::Log::OpenFile(folder / "no such folder" / "x.log"));
    platform::Log::Info("still fine");  // no file, no crash
    std::filesystem::remove_all(folder);
}
