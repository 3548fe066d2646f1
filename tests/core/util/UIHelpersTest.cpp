/*
 * Checks that the scaled system font follows the screen size: a base of 30 gives 15, 12 and 10
 * points on the three phone sizes, with the shared screen reset afterwards.
 */
#include "core/util/UIHelpers.h"
#include "platform/graphics/Screen.h"

#include <gtest/gtest.h>

using namespace vq;

namespace {

class UIHelpersTest : public ::testing::Test {
protected:
    void TearDown() override { platform::Screen::main().reset(); }
};

}

TEST_F(UIHelpersTest, ScaledSystemFontFollowsTheScreen)
{
    struct Case {
        platform::Size screen;
        double size;
    };
    for (const Case c : {Case{{414, 736}, 15}, Case{{375, 667}, 12}, Case{{320, 568}, 10}}) {
        platform::Screen::main().setSize(c.screen);
        EXPECT_EQ(scaledSystemFont(30), platform::Font::systemFont(c.size));
    }
}
