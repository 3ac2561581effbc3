#include "app/tools/check_content.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/content_loader.h"

namespace {

// A later kind of content joins the check with one line, and its findings are reported with
// everyone else's: each located error once, a failure of another kind under its file, and the
// check going on after each.
TEST(CheckContentTest, AKindOfContentAddedWithOneLine_IsRunCountedAndReported) {
    const app::ContentCheckReport shipped = app::CheckContent();
    ASSERT_TRUE(shipped.ok()) << shipped.errors.front();

    app::AddContentCheck("strings", [](app::ContentCheckContext& context) {
        constexpr const char* kFile = "strings/strings.csv";
        context.Read(kFile);
        for (int i = 0; i < 2; ++i) {
            context.Try(kFile, [] {
                throw platform::ContentError::AtLine("strings/strings.csv", 3, "unclosed bracket");
            });
        }
        context.Try(kFile, [] { throw std::runtime_error("out of memory"); });
        EXPECT_TRUE(context.Try(kFile, [] {}));
    });
    const app::ContentCheckReport report = app::CheckContent();
    EXPECT_EQ(report.files, shipped.files + 1);
    EXPECT_EQ(report.errors, (std::vector<std::string>{"strings/strings.csv:3: unclosed bracket",
                                                       "strings/strings.csv: out of memory"}));
}

}  // namespace
