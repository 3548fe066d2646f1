/*
 * Checks the screen key rules on made-up sources, comparing the findings as described text. A
 * shared keys header goes in ahead of the other files, so its declarations are the first ones seen
 * and a later duplicate is reported against them.
 */
#include "tests/structure/ScreenKeyRules.h"

#include <gtest/gtest.h>

using vqtest::checkScreenKeys;
using vqtest::SourceText;

namespace {

std::vector<std::string> describedKeys(const std::vector<SourceText>& files)
{
    std::vector<std::string> lines;
    for (const auto& finding : checkScreenKeys(files))
        lines.push_back(vqtest::describe(finding));
    return lines;
}

const SourceText kShellKeys{"shell/ScreenKeys.h",
    "inline constexpr platform::ui::ScreenKey kScreenMine{\"MineViewController\"};\n"
    "inline constexpr platform::ui::ScreenKey kScreenDiscover{\"DiscoverViewController\"};\n"};

}

TEST(ScreenKeyRules, KeysDeclaredOnceInKeysHeadersPass)
{
    // Using a key by its constant's name doesn't match, since no quoted text follows `ScreenKey`.
    const SourceText opener{"account/MineViewController.cpp", "openScreen(kScreenMine);\n// ScreenKey{\"x\"} in a comment is no key\n"};
    const SourceText featureKeys{"attendance/devices/Keys.h", "inline constexpr platform::ui::ScreenKey kScreenWatchBinding{\"WatchBindingViewController\"};\n"};
    EXPECT_TRUE(describedKeys({kShellKeys, opener, featureKeys}).empty());
}

TEST(ScreenKeyRules, AKeyMadeAtItsUseOrDeclaredTwiceIsReported)
{
    struct Case {
        SourceText file;
        std::string reported;
    };
    // The first two rows cover a brace and a parenthesis form outside a keys header. The third is
    // in a valid header and fails only because its text repeats one from the shared header. As one
    // finding is expected in each row, the shared header itself must give none.
    const std::vector<Case> cases{
        {{"app/TourDevices.cpp", "\nopenFromMine(delegate, platform::ui::ScreenKey{\"EquipmentBrandHomeViewController\"});\n"},
            "app/TourDevices.cpp:2: the screen key \"EquipmentBrandHomeViewController\" is made outside a keys header"},
        {{"shell/TabBarViewController.cpp", "constexpr ScreenKey kLocal(\"MineViewControler\");\n"},
            "shell/TabBarViewController.cpp:1: the screen key \"MineViewControler\" is made outside a keys header"},
        {{"attendance/health/Keys.h", "x;\ninline constexpr platform::ui::ScreenKey kScreenHealth{\"DiscoverViewController\"};\n"},
            "attendance/health/Keys.h:2: a second key for \"DiscoverViewController\", first at shell/ScreenKeys.h:2"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(describedKeys({kShellKeys, row.file}), std::vector<std::string>{row.reported}) << row.file.path;
}
