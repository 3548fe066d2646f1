#include "platform/devices/IssueReporter.h"
#include "platform/devices/LinkAnalytics.h"
#include "platform/devices/PageAnalytics.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>

namespace {

using platform::Json;

class AnalyticsTest : public vqtest::SandboxTest {
protected:
    // Every line must be a JSON object; none may hold the given secrets.
    std::vector<Json> readLines(const char* fileName, const std::vector<std::string>& secrets)
    {
        const auto path = platform::Sandbox::caches() / fileName;
        const auto text = platform::files::read(path);
        EXPECT_TRUE(text) << fileName;
        std::vector<Json> lines;
        if (!text)
            return lines;
        for (const auto& secret : secrets)
            EXPECT_EQ(text->find(secret), std::string::npos) << fileName << " holds " << secret;
        std::istringstream stream(*text);
        for (std::string line; std::getline(stream, line);) {
            auto parsed = platform::json::parse(line);
            EXPECT_TRUE(parsed && parsed->is_object()) << line;
            if (parsed)
                lines.push_back(*parsed);
        }
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        return lines;
    }
};

TEST_F(AnalyticsTest, PagesRecordTimeOnPageWithoutTheKey)
{
    platform::PageAnalytics analytics;
    analytics.beginPage("Home");  // before start: nothing
    EXPECT_FALSE(analytics.start({"", "store"}));
    ASSERT_TRUE(analytics.start({"K3y-5ecr3t", "store", 1, false}));
    analytics.beginPage("Home");
    clock->advance(12.5);
    analytics.endPage("Home");
    analytics.endPage("Never begun");

    const auto lines = readLines(platform::PageAnalytics::kFileName, {"K3y-5ecr3t"});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "start");
    EXPECT_EQ(lines[0]["key_set"], true);
    EXPECT_EQ(lines[0]["channel"], "store");
    EXPECT_EQ(lines[0]["report_policy"], 1);
    EXPECT_EQ(lines[0]["crash_reports"], false);
    EXPECT_EQ(lines[1]["event"], "page_begin");
    EXPECT_EQ(lines[2]["page"], "Home");
    EXPECT_DOUBLE_EQ(lines[2]["seconds"].get<double>(), 12.5);
}

TEST_F(AnalyticsTest, PageRecordsCarryTheVersionAndTheBackgroundOnlyWhenAllowed)
{
    auto& app = platform::ui::Application::sharedApplication();
    platform::PageAnalytics analytics;
    ASSERT_TRUE(analytics.start({"key", "store"}));
    analytics.setAppVersion("2.3.0(230)");
    app.enterBackground();
    analytics.beginPage("Background, not allowed");
    analytics.setBackgroundTaskEnabled(true);
    analytics.beginPage("Background, allowed");
    app.becomeActive();
    analytics.setBackgroundTaskEnabled(false);
    analytics.beginPage("Front");
    app.reset();

    const auto lines = readLines(platform::PageAnalytics::kFileName, {});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["page"], "Background, allowed");
    EXPECT_EQ(lines[1]["version"], "2.3.0(230)");
    EXPECT_EQ(lines[2]["page"], "Front");
}

TEST_F(AnalyticsTest, OpenedUrlsAreRecordedWithoutQueryOrCredentials)
{
    platform::LinkAnalytics links;
    EXPECT_FALSE(links.handleOpenUrl("vaxiqo://open"));
    ASSERT_TRUE(links.start("app-1234"));
    EXPECT_FALSE(links.handleOpenUrl(""));
    EXPECT_TRUE(links.handleOpenUrl("https://user:pa55@example.org/invite?token=T0k3n#frag"));

    const auto lines = readLines(platform::LinkAnalytics::kFileName, {"app-1234", "T0k3n", "pa55", "frag"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["app_id_set"], true);
    EXPECT_EQ(lines[1]["event"], "open_url");
    EXPECT_NE(lines[1]["url"].get<std::string>().find("example.org/invite"), std::string::npos);
}

TEST_F(AnalyticsTest, IssueReporterKeepsKeyAndSecretUserDataOut)
{
    platform::IssueReporter reporter;
    ASSERT_TRUE(reporter.start("rep0rt-k3y", platform::IssueReporter::InvocationMode::Shake));
    reporter.setNetworkTracking(true);
    reporter.setUserData("user name", "Li Hua");
    reporter.setUserData("Access-Token", "t0k3n-value");
    reporter.setUserData("note", "see https://example.org/a?sid=s3ss10n");

    const auto lines = readLines(platform::IssueReporter::kFileName, {"rep0rt-k3y", "t0k3n-value", "s3ss10n"});
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["invocation"], "shake");
    EXPECT_EQ(lines[1]["enabled"], true);
    EXPECT_EQ(lines[2]["value"], "Li Hua");
    EXPECT_EQ(lines[3]["value"], "<redacted>");
    EXPECT_TRUE(reporter.isNetworkTracking());
}

TEST_F(AnalyticsTest, UnwritableCachesFailWithoutCrashing)
{
    const auto path = platform::Sandbox::caches() / platform::PageAnalytics::kFileName;
    std::filesystem::create_directories(path);  // a folder where the file should be
    platform::PageAnalytics analytics;
    EXPECT_TRUE(analytics.start({"key", "store"}));
    analytics.beginPage("Home");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

}
