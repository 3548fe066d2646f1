#include "tests/platform/web/BrowserEngineFixture.h"
#include "tests/support/DesktopProcess.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using vqtest::BrowserEngineTest;

using PageAtRest = BrowserEngineTest;

namespace {

std::vector<std::string> threadNames(const std::string& process = "self")
{
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + process + "/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        names.push_back(name);
    }
    return names;
}

// How many times the main threads of this test's web processes have gone to sleep and woken.
long webProcessWakes()
{
    long wakes = 0;
    for (pid_t process : vqtest::descendantsNamed(getpid(), "WebKitWebProces"))
        wakes += vqtest::voluntaryWakes("/proc/" + std::to_string(process) + "/status").value_or(0);
    return wakes;
}

}

// A loaded page that nothing moves wakes nothing: the engine asks for no painting (its scroll
// bars, which would show on load and fade out at the display's rate for seconds, are not there),
// and no thread of the client's process looks at the machine's memory every second.
TEST_F(PageAtRest, ALoadedPageThatNothingMovesWakesNothing)
{
    servePage("/web/tall.html", "<title>Tall</title><style>body{margin:0} #top{height:60px;background:#0000ff}"
                                "#rest{height:3000px;background:#ffffff}</style><div id=top></div><div id=rest></div>");
    load(server->url("/web/tall.html"));
    ASSERT_EQ(recorder.finished, 1);
    ASSERT_TRUE(shown({30, 30}));
    // The load's own paints land first.
    loop().runUntil([] { return false; }, 0.5);
    const int before = webView->displayRequests();
    loop().runUntil([] { return false; }, 2.5);
    EXPECT_EQ(webView->displayRequests(), before);
    for (const auto& name : threadNames())
        EXPECT_EQ(name.find("PressureMonitor"), std::string::npos) << name;
}

// The engine collects a page's script garbage on its own, at rest too (some seconds after each
// load): that collection starts no helper thread per core to mark a page's small heap, each
// woken and put back to sleep many times.
TEST_F(PageAtRest, CollectingAPagesGarbageStartsNoHelperThreads)
{
    servePage("/web/garbage.html", "<title>Garbage</title><script>var kept = 0;"
                                   "for (var i = 0; i < 400000; ++i) kept += [{i: i}, String(i)].length;</script><p>done</p>");
    load(server->url("/web/garbage.html"));
    ASSERT_EQ(recorder.finished, 1);
    const auto processes = vqtest::descendantsNamed(getpid(), "WebKitWebProces");
    ASSERT_FALSE(processes.empty());
    for (pid_t process : processes) {
        for (const auto& name : threadNames(std::to_string(process)))
            EXPECT_EQ(name.find("HeapHelper"), std::string::npos) << name;
    }
}

// The engine shows a page's overlay scroll bars when they appear and fades them out from 2 s
// later, repainting 60 times a second for 3 s: ours are hidden, so there is nothing to fade and
// the web process sleeps through those seconds after a load. A fresh web process shows it best:
// there the page's first bars are the engine's own, before our style hides them.
TEST_F(PageAtRest, TheWebProcessFadesNoHiddenScrollBarsAfterALoad)
{
    servePage("/web/fade.html", "<title>Fade</title><style>body{margin:0} #rest{height:3000px;background:#ffffff}</style>"
                                "<div id=rest></div>");
    load(server->url("/web/fade.html"));
    ASSERT_FALSE(vqtest::killWebProcesses().empty());
    ASSERT_TRUE(waitFor([&] { return !recorder.failures.empty(); }));
    webView->reload();
    ASSERT_TRUE(waitFor([&] { return recorder.finished == 2; }));
    loop().runUntil([] { return false; }, 2.3);
    const long before = webProcessWakes();
    loop().runUntil([] { return false; }, 1.5);
    EXPECT_LT(webProcessWakes() - before, 30);
}
