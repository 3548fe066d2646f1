/*
 * Feeds small in-memory source trees to checkIncludes and compares the complete list of described
 * findings, so wording, line numbers, order and the absence of extra findings are all checked. A
 * set of shared headers, one or more for each layer below the client and one for the server, forms
 * a tree that breaks no rule. Tests add files to it or build their own tree for the folder cycles
 * and the harness rule. Nothing is read from disk.
 */
#include "tests/structure/IncludeRules.h"

#include <gtest/gtest.h>

using vqtest::checkIncludes;
using vqtest::describe;
using vqtest::SourceText;

namespace {

// Keeps the order in which checkIncludes returns its findings, so the expected lists below must
// follow that order too.
std::vector<std::string> described(const std::vector<SourceText>& files)
{
    std::vector<std::string> lines;
    for (const auto& finding : checkIncludes(files))
        lines.push_back(describe(finding));
    return lines;
}

// These headers include one another, and an include resolves only against the files passed in. A
// test that uses kKitHeader must therefore also pass kPlatformHeader, or it gets an extra "no such
// file" finding.
const SourceText kPlatformHeader{"platform/ui/View.h", "#pragma once\n"};
const SourceText kCoreKeys{"core/Keys.h", "#pragma once\n"};
const SourceText kKitHeader{"kit/ColorHex.h", "#pragma once\n#include \"platform/ui/View.h\"\n"};
const SourceText kShellHeader{"shell/TabBarViewController.h", "#pragma once\n#include \"kit/ColorHex.h\"\n"};
// Using this one needs the whole chain below it: the shell header, the kit header and the platform
// header.
const SourceText kAccountHeader{"account/Keys.h", "#pragma once\n#include \"shell/TabBarViewController.h\"\n"};
const SourceText kClassCircleHeader{"classcircle/Keys.h", "#pragma once\n#include \"core/Keys.h\"\n"};
const SourceText kServerHeader{"server/Routes.h", "#pragma once\n#include \"platform/ui/View.h\"\n"};

}

TEST(IncludeRules, IncludesDownTheLayersPass)
{
    // The client may include two features side by side, although neither feature may include the
    // other. <string> names no file of the tree but passes, because only quoted includes are read.
    const SourceText client{"app/main.cpp", "#include \"account/Keys.h\"\n#include \"classcircle/Keys.h\"\n#include <string>\n"};
    EXPECT_TRUE(described({kPlatformHeader, kCoreKeys, kKitHeader, kShellHeader, kAccountHeader, kClassCircleHeader,
                    kServerHeader, client})
                    .empty());
}

TEST(IncludeRules, EachWrongIncludeIsReportedWithItsFileAndLine)
{
    struct Case {
        SourceText file;
        // The one line expected for this file, in the format that describe produces.
        std::string reported;
    };
    const std::vector<Case> cases{
        {{"core/config/StrategyRule.cpp", "#include \"core/Keys.h\"\n\n#include \"kit/ColorHex.h\"\n"},
            "core/config/StrategyRule.cpp:3: #include \"kit/ColorHex.h\": core services includes a higher layer, the kit"},
        {{"kit/Hub.cpp", "  #  include \"shell/TabBarViewController.h\"\n"},
            "kit/Hub.cpp:1: #include \"shell/TabBarViewController.h\": the kit includes a higher layer, the shell"},
        {{"shell/ChooseViewController.cpp", "#include \"account/Keys.h\"\n"},
            "shell/ChooseViewController.cpp:1: #include \"account/Keys.h\": the shell includes a higher layer, account"},
        {{"account/LoginViewController.cpp", "#include \"classcircle/Keys.h\"\n"},
            "account/LoginViewController.cpp:1: #include \"classcircle/Keys.h\": the feature account includes another feature, classcircle"},
        {{"platform/ui/Button.cpp", "#include \"core/Keys.h\"\n"},
            "platform/ui/Button.cpp:1: #include \"core/Keys.h\": platform includes a higher layer, core services"},
        {{"server/main.cpp", "#include \"core/Keys.h\"\n"},
            "server/main.cpp:1: #include \"core/Keys.h\": the server may include only platform/ and server/, not core services"},
        {{"app/main.cpp", "#include \"server/Routes.h\"\n"},
            "app/main.cpp:1: #include \"server/Routes.h\": the client includes the server"},
        {{"core/net/RequestMethod.cpp", "#include \"core/net/Gone.h\"\n"},
            "core/net/RequestMethod.cpp:1: #include \"core/net/Gone.h\": no such file"},
    };
    for (const auto& c : cases) {
        // The shared headers give no findings by themselves, so whatever is reported comes from
        // the added file.
        const auto found = described({kPlatformHeader, kCoreKeys, kKitHeader, kShellHeader, kAccountHeader,
            kClassCircleHeader, kServerHeader, c.file});
        // Comparing with a list of one element also fails when the same include is reported twice.
        EXPECT_EQ(found, std::vector<std::string>{c.reported}) << c.file.path;
    }
}

TEST(IncludeRules, ACycleBetweenCoreFoldersIsReportedWithItsEdgeAndTheCycle)
{
    // The edges store to push, push to session and session to store form the cycle. The include of
    // core/util/Helpers.h is an edge too, but util leads nowhere, so it must not be reported.
    // Storage.cpp including Message.h stays inside push and adds no edge.
    const std::vector<SourceText> files{
        {"core/util/Helpers.h", "#pragma once\n"},
        {"core/store/Outbox.h", "#pragma once\n#include \"core/util/Helpers.h\"\n#include \"core/push/Message.h\"\n"},
        {"core/push/Message.h", "#pragma once\n"},
        {"core/push/Storage.cpp", "#include \"core/push/Message.h\"\n#include \"core/session/Center.h\"\n"},
        {"core/session/Center.h", "#pragma once\n#include \"core/store/Outbox.h\"\n"},
    };
    // Each of the three edges is reported once, in the order of the files above, and each cycle is
    // written starting from the folder that holds the include.
    EXPECT_EQ(described(files), (std::vector<std::string>{
        "core/store/Outbox.h:3: #include \"core/push/Message.h\": core/store -> core/push closes the cycle store -> push -> session -> store",
        "core/push/Storage.cpp:2: #include \"core/session/Center.h\": core/push -> core/session closes the cycle push -> session -> store -> push",
        "core/session/Center.h:2: #include \"core/store/Outbox.h\": core/session -> core/store closes the cycle session -> store -> push -> session",
    }));
}

TEST(IncludeRules, TheShellAndTheKitAreNoPartOfCoresFolderGraph)
{
    // The shell and the kit both reach into core/ here, and the shell into the kit as well. Only
    // includes with both ends under core/, or both under platform/, enter a folder graph, so these
    // are judged by layer alone, and all of them point downwards.
    const std::vector<SourceText> files{
        kPlatformHeader,
        kKitHeader,
        {"core/config/StrategyRule.h", "#pragma once\n"},
        {"shell/ShellSteps.cpp", "#include \"core/config/StrategyRule.h\"\n#include \"kit/ColorHex.h\"\n"},
        {"kit/Hub.cpp", "#include \"core/config/StrategyRule.h\"\n"},
    };
    EXPECT_TRUE(described(files).empty());
}

TEST(IncludeRules, PlatformFoldersKeepAnOrderAndTheProductLeavesTheHarnessAlone)
{
    // Geometry.h and Screen.h make graphics and foundation include each other, which is the only
    // cycle. The harness may include platform/ui, and app/TourMine.cpp may include the harness
    // because it belongs to the client, while platform/display may not.
    const std::vector<SourceText> files{
        {"platform/foundation/Clock.h", "#pragma once\n"},
        {"platform/graphics/Geometry.h", "#pragma once\n#include \"platform/foundation/Clock.h\"\n"},
        {"platform/foundation/Screen.h", "#pragma once\n#include \"platform/graphics/Geometry.h\"\n"},
        {"platform/ui/View.h", "#pragma once\n#include \"platform/graphics/Geometry.h\"\n"},
        {"platform/testing/ScreenTester.h", "#pragma once\n#include \"platform/ui/View.h\"\n"},
        {"platform/display/ScreenDescription.cpp", "#include \"platform/testing/ScreenTester.h\"\n"},
        {"kit/Hub.cpp", "#include \"platform/ui/View.h\"\n"},
        {"app/TourMine.cpp", "#include \"platform/testing/ScreenTester.h\"\n"},
    };
    // The harness finding comes first although its file is listed after Geometry.h, because cycles
    // are searched for only once every include has been judged alone. That rejected include never
    // becomes an edge between display and testing.
    EXPECT_EQ(described(files), (std::vector<std::string>{
        "platform/display/ScreenDescription.cpp:1: #include \"platform/testing/ScreenTester.h\": the product includes the test harness",
        "platform/graphics/Geometry.h:2: #include \"platform/foundation/Clock.h\": platform/graphics -> platform/foundation closes the cycle graphics -> foundation -> graphics",
        "platform/foundation/Screen.h:2: #include \"platform/graphics/Geometry.h\": platform/foundation -> platform/graphics closes the cycle foundation -> graphics -> foundation",
    }));
}
