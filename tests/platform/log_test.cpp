#include "platform/log.h"

#include <gtest/gtest.h>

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
        LogCapture capture;
        Log::Debug("seen while capturing");
        EXPECT_EQ(capture.Count(LogLevel::Debug), 1u);
    }
    EXPECT_EQ(Log::MinimumLevel(), LogLevel::Warning);
    testing::internal::CaptureStderr();
    Log::Info("dropped");
    Log::Error("kept");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] kept\n");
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
