/*
 * Loads a page that asks twice for location, notifications and the camera, then compares what its
 * script hears with what the client logs. The fixture collects log lines for the length of a test,
 * while the script keeps its answers in a global object that the test polls, since they arrive
 * asynchronously. Log counts add up across loads, so the reload is judged by a growing total.
 */
#include "tests/platform/web/BrowserEngineFixture.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <string>
#include <vector>

using vqtest::BrowserEngineTest;

namespace {

class PagePermissions : public BrowserEngineTest {
protected:
    void SetUp() override
    {
        BrowserEngineTest::SetUp();
        platform::Log::setSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override
    {
        // The sink captures `this`, so it must be gone before the fixture and its vector are
        // destroyed.
        platform::Log::setSink({});
        BrowserEngineTest::TearDown();
    }

    std::size_t linesWith(const std::string& part) const
    {
        // Counts matching lines, not matches: a line holding the text twice counts once.
        return static_cast<std::size_t>(std::count_if(logged.begin(), logged.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    std::vector<std::string> logged;
};

}

// What a page asks to be allowed (the parent's location, notifications, the camera) is refused by
// the client, each kind logged once a page however often the page asks, and the page hears "no".
// (The engine answers notifications and the camera itself here, without asking: no gesture, no
// capture device.)
TEST_F(PagePermissions, EveryRequestIsRefusedWithOneLogLineAKind)
{
    servePage("/web/ask.html", "<title>Ask</title><p id=out></p><script>"
        "var answers = {};"
        "function ask() {"
        "  navigator.geolocation.getCurrentPosition(function () { answers.location = 'given'; }, function (e) { answers.location = 'code ' + e.code; });"
        "  Notification.requestPermission().then(function (p) { answers.notifications = p; });"
        "  if (navigator.mediaDevices && navigator.mediaDevices.getUserMedia)"
        "    navigator.mediaDevices.getUserMedia({video: true}).then(function () { answers.camera = 'given'; }, function (e) { answers.camera = e.name; });"
        "  else answers.camera = 'none';"
        "}"
        "ask(); ask();</script>");
    load(server->url("/web/ask.html"));
    // An answer not yet given is undefined in the page; `|| ''` makes it empty, which the waits
    // below test for.
    const auto answer = [&](const char* kind) { return page(std::string("answers.") + kind + " || ''"); };
    ASSERT_TRUE(waitFor([&] { return !answer("location").empty() && !answer("notifications").empty(); }));
    EXPECT_EQ(answer("location"), "code 1") << "PERMISSION_DENIED, not a position nor its absence";
    EXPECT_EQ(answer("notifications"), "denied");
    // Leaves time for a late second log line, which would make the counts 2. The camera's answer
    // may still be empty here; only "given" fails.
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_NE(answer("camera"), "given");
    EXPECT_EQ(linesWith("asked for its location; refused"), 1u) << "asked twice, logged once";
    EXPECT_EQ(linesWith("asked for notifications; refused"), 1u) << "refused by the engine itself, logged once";

    webView->reload();
    // The first load left the count at 1; waiting for 2 keeps the old page's answers from being
    // read as the new one's.
    ASSERT_TRUE(waitFor([&] { return recorder.finished == 2; }));
    ASSERT_TRUE(waitFor([&] { return !answer("location").empty(); }));
    EXPECT_EQ(linesWith("asked for its location; refused"), 2u) << "once again for the new page";
}
