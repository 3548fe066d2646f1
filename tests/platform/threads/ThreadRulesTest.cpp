#include "platform/devices/MoviePlayerController.h"
#include "platform/graphics/Color.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "tests/support/MainLoopFixture.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

// The classes that say which thread they belong to check it in Debug builds: a call from the
// wrong one ends the test program with the rule and the place, instead of a wait that never
// ends or a race in a parent's hands.
class ThreadRulesTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        MainLoopTest::SetUp();
    }
};

#ifndef NDEBUG
TEST_F(ThreadRulesTest, EachEntryCalledFromTheWrongThreadFailsLoudly)
{
    struct Case {
        std::string entry;
        std::function<void()> call;
        bool fromMain;
        const char* rule;
    };
    const std::vector<Case> cases{
        {"a picture decoded while the caller waits", [] {
             ui::ImageDecodeQueue::decodeAndWait([] { return Image::solid(Color::rgb(1, 0, 0), Size{2, 2}); });
         },
            true, "never on the main thread"},
        {"a transfer run on the calling thread", [] {
             HttpRequest request;
             request.url = "http://127.0.0.1:1/";
             HttpClient::shared().perform(request, nullptr);
         },
            true, "never on the main thread"},
        {"a stream prepared for the player", [] { MoviePlayerController("http://127.0.0.1:1/live.m3u8").prepareToPlay(); }, false,
            "main thread only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_DEATH(c.fromMain ? c.call() : std::thread(c.call).join(), std::string("thread rule broken: ") + c.rule);
    }
}
#endif
