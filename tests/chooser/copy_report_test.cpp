// The box text after a copy that failed in part: every path up to twenty, then a count.
#include <gtest/gtest.h>

#include "chooser/core/chooser_texts.h"
#include "chooser/core/copy_report.h"

namespace {

TEST(CopyReportText, ListsTwentyPathsAndCountsTheRest) {
    struct Case {
        int failures;
        int listed;
        const char* more;  // the count line, or null
    };
    // Twenty failures still fit without a count line; with 57, twenty are listed and 57 - 20 = 37
    // are counted.
    const Case cases[] = {{1, 1, nullptr},
                          {20, 20, nullptr},
                          {21, 20, "... and 1 more."},
                          {57, 20, "... and 37 more."}};
    for (const Case& c : cases) {
        rigsel::CopyReport report;
        for (int i = 0; i < c.failures; ++i) {
            report.failed.push_back("DIR/FILE" + std::to_string(i) + ".INI");
        }
        const std::string text = rigsel::CopyFailureText(report);
        EXPECT_EQ(text.rfind(rigsel::kCopyFailedIntro, 0), 0u);
        for (int i = 0; i < c.failures; ++i) {
            // The line feeds on both sides require each path to stand on a line of its own, the
            // last listed one included.
            const bool shown =
                text.find("\nDIR/FILE" + std::to_string(i) + ".INI\n") != std::string::npos;
            EXPECT_EQ(shown, i < c.listed) << c.failures << " failures, path " << i;
        }
        // Without a count line the text must not contain "more." anywhere, so the intro cannot use
        // it either.
        EXPECT_EQ(text.find("more.") != std::string::npos, c.more != nullptr) << c.failures;
        if (c.more != nullptr) {
            EXPECT_NE(text.find(std::string("\n") + c.more + "\n"), std::string::npos);
        }
    }
}

TEST(CopyReportText, NamesThatAreNotUtf8AreShownAsLatin1) {
    rigsel::CopyReport report;
    // The byte DF would open a two-byte UTF-8 sequence, but a dot follows, so the name is not
    // valid UTF-8. Read as Latin-1 it is U+00DF, which UTF-8 writes as C3 9F.
    report.failed.push_back("MA\xDF.INI");
    EXPECT_NE(rigsel::CopyFailureText(report).find("MA\xC3\x9F.INI"), std::string::npos);
}

}  // namespace
