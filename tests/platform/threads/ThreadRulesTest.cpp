#include "platform/devices/MoviePlayerController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Color.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tests/support/MainLoopFixture.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <memory>
#include <optional>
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

namespace {

// A main-thread-only call, made from a worker of the test while the test thread is the main one.
struct WorkerCall {
    std::string entry;
    std::function<void()> call;
    const char* rule;
};

// The views a case works on, made on the test thread (the main one): a window's tree.
struct MainViews {
    std::shared_ptr<ui::View> parent = ui::View::make({0, 0, 100, 100});
    std::shared_ptr<ui::View> child = ui::View::make({0, 0, 10, 10});
    std::shared_ptr<ui::Label> label = ui::Label::make("text");
    MainViews() { parent->addSubview(child); }
};

}

// The main-thread-only entry points docs/threads.md names, each called from a worker: the view
// tree (every view checks at the root of its changes), turning the run loop, the notification
// centre's observers, the settings' reset.
TEST_F(ThreadRulesTest, EachMainThreadEntryCalledFromAWorkerFailsLoudly)
{
    const auto views = std::make_shared<MainViews>();
    const auto observer = NotificationCenter::defaultCenter().addObserverForName("ThreadRulesTest", [](const Notification&) {});
    const char* const viewRule = "called on another thread than its own";
    const std::vector<WorkerCall> cases{
        {"addSubview", [views] { views->parent->addSubview(ui::View::make()); }, viewRule},
        {"addSubview of a main view to a worker's own", [views] { ui::View::make()->addSubview(views->child); }, viewRule},
        {"insertSubview", [views] { views->parent->insertSubview(ui::View::make(), 0); }, viewRule},
        {"removeFromSuperview", [views] { views->child->removeFromSuperview(); }, viewRule},
        {"setFrame", [views] { views->child->setFrame({1, 2, 3, 4}); }, viewRule},
        {"setFrame to the frame it has", [views] { views->child->setFrame(views->child->frame()); }, viewRule},
        {"setNeedsDisplay", [views] { views->child->setNeedsDisplay(); }, viewRule},
        {"setNeedsLayout", [views] { views->child->setNeedsLayout(); }, viewRule},
        {"layoutIfNeeded", [views] { views->parent->layoutIfNeeded(); }, viewRule},
        {"setHidden", [views] { views->child->setHidden(true); }, viewRule},
        {"setBackgroundColor", [views] { views->child->setBackgroundColor(Color::rgb(1, 0, 0)); }, viewRule},
        {"setAlpha", [views] { views->child->setAlpha(0.5); }, viewRule},
        {"Label::setText", [views] { views->label->setText("elsewhere"); }, viewRule},
        {"View::animate", [] { ui::View::animate(0.2, [] {}); }, "main thread only"},
        {"RunLoop::pump", [] { RunLoop::main().pump(); }, "main thread only"},
        {"RunLoop::runUntil", [] { RunLoop::main().runUntil([] { return true; }, 1); }, "main thread only"},
        {"RunLoop::runUntilIdle", [] { RunLoop::main().runUntilIdle(1); }, "main thread only"},
        {"RunLoop::run", [] { RunLoop::main().run(); }, "main thread only"},
        {"NotificationCenter::addObserverForName",
            [] { NotificationCenter::defaultCenter().addObserverForName("ThreadRulesTest", [](const Notification&) {}); },
            "main thread only"},
        {"NotificationCenter::removeObserver", [observer] { NotificationCenter::defaultCenter().removeObserver(observer); },
            "main thread only"},
        {"NotificationCenter::removeObserversOfOwner",
            [views] { NotificationCenter::defaultCenter().removeObserversOfOwner(views.get()); }, "main thread only"},
        {"UserDefaults::resetStandardUserDefaults", [] { UserDefaults::resetStandardUserDefaults(); }, "main thread only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_DEATH(std::thread(c.call).join(), std::string("thread rule broken: ") + c.rule);
    }
    NotificationCenter::defaultCenter().removeObserver(observer);
}
#endif

// What stays allowed: the same calls on the main thread, a worker's own views drawn off screen,
// a notification posted and settings written and read from a worker.
TEST_F(ThreadRulesTest, TheMainThreadAndAWorkersOwnViewsKeepTheirCalls)
{
    const vqtest::TempDir folder;
    MainViews views;
    UserDefaults defaults(folder.path() / "defaults.plist");
    views.parent->addSubview(ui::View::make());
    views.child->setFrame({1, 2, 3, 4});
    views.child->setNeedsDisplay();
    views.parent->layoutIfNeeded();
    views.label->setText("main");
    defaults.setString("main", "key");
    int delivered = 0;
    const auto observer = NotificationCenter::defaultCenter().addObserverForName("ThreadRulesTest", [&](const Notification&) { ++delivered; });
    std::optional<std::string> readElsewhere;
    std::thread([&] {
        auto own = ui::View::make({0, 0, 20, 20});
        auto label = ui::Label::make("off screen");
        own->addSubview(label);
        label->setText("drawn by a worker");
        own->layoutIfNeeded();
        NotificationCenter::defaultCenter().post("ThreadRulesTest");
        readElsewhere = defaults.stringForKey("key");
        defaults.setString("worker", "other");
    }).join();
    loop().runUntil([&] { return delivered == 1; });
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(readElsewhere, "main");
    EXPECT_EQ(defaults.stringForKey("other"), "worker");
    NotificationCenter::defaultCenter().removeObserver(observer);
}
