/*
 * Runs the main-thread check on small made-up sources, each passed as a list of one file. The
 * findings are turned into text by `describe`, so one string comparison covers path, line number
 * and reason together. One test holds sources that must give no finding, the other holds sources
 * that must give exactly one.
 */
#include "tests/structure/MainThreadPosts.h"

#include <gtest/gtest.h>

using vqtest::checkMainThreadPosts;
using vqtest::SourceText;

namespace {

std::vector<std::string> describedPosts(const SourceText& file)
{
    std::vector<std::string> lines;
    for (const auto& finding : checkMainThreadPosts({file}))
        lines.push_back(vqtest::describe(finding));
    return lines;
}

}

TEST(MainThreadPosts, TheOneWayPasses)
{
    // The `globalQueue` task is accepted because it posts nothing to main, and the direct
    // `mainQueue` post because it is not inside another queue's task. The last two sources do post
    // through the run loop and pass only by their paths. `postNextTurn` doesn't match the pattern
    // under any path, as `post` must be followed by a parenthesis.
    const std::vector<SourceText> files{
        {"shell/LaunchImageView.cpp",
            "dispatch::workThenReply<Picture>(dispatch::globalQueue(), weak, [] { return decode(); },\n"
            "    [](Picture picture) { show(picture); });\n"
            "dispatch::mainQueue().async([] { settle(); });\n"
            "dispatch::globalQueue().async([] { save(); });\n"},
        // A comment or a text naming the calls is no call.
        {"kit/Notes.cpp", "// RunLoop::main().post([] {});\nconst char* text = \"globalQueue().async([] { mainQueue().async(f); })\";\n"},
        {"platform/foundation/Dispatch.cpp", "void async(Task task) override { RunLoop::main().post(std::move(task)); }\n"},
        {"platform/foundation/RunLoop.cpp", "RunLoop::main().post([] {});\nRunLoop::main().postNextTurn([] {});\n"},
    };
    for (const auto& file : files)
        EXPECT_TRUE(describedPosts(file).empty()) << file.path;
}

TEST(MainThreadPosts, EachOtherWayIsReportedWithItsFileAndLine)
{
    struct Case {
        SourceText file;
        std::string reported;
    };
    const std::vector<Case> cases{
        {{"app/SessionRun.cpp", "\n    platform::RunLoop::main().post(shutDown);\n"},
            "app/SessionRun.cpp:2: posts through the run loop: post to main with dispatch::mainQueue().async"},
        {{"platform/net/HttpClient.cpp", "RunLoop::main() . post([] {});\n"},
            "platform/net/HttpClient.cpp:1: posts through the run loop: post to main with dispatch::mainQueue().async"},
        {{"core/net/RequestMethod.cpp",
             "platform::dispatch::globalQueue().async([body] {\n"
             "    auto read = readReply(body);\n"
             "    platform::dispatch::mainQueue().async([read] { finish(read); });\n"
             "});\n"},
            "core/net/RequestMethod.cpp:1: a task on globalQueue() posts its own result to main: use dispatch::workThenReply"},
        {{"kit/ZKTextView.cpp", "x;\nZKTextView::aheadQueue().async([job] { dispatch::mainQueue().async([job] {}); });\n"},
            "kit/ZKTextView.cpp:2: a task on aheadQueue() posts its own result to main: use dispatch::workThenReply"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(describedPosts(row.file), std::vector<std::string>{row.reported}) << row.file.path;
}
