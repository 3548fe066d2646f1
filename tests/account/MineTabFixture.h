/*
 * Gives tests of the mine tab a signed-in parent with two children and a screen they can open, tap
 * and read. SetUp resets the process-wide singletons and signs in; a test then sets rights or
 * stores messages, calls open(), and reads entries, dots and badge from the live screen. The
 * readers and taps go through the screen and tester that open() creates, so they must not be
 * called before it.
 */
#pragma once

#include "account/AccountScreens.h"
#include "account/MineViewController.h"
#include "core/push/DBBusinessUtil.h"
#include "platform/graphics/Screen.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "shell/CoreScreens.h"
#include "shell/MainNavigationViewController.h"
#include "shell/OutsideServices.h"
#include "tests/account/OverlayTexts.h"
#include "tests/support/RequestRoadFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace vqtest {

// The mine tab in its navigation stack on a key window, the demo parent signed in against the
// stand-in server, the core's and the account's screens registered.
class MineTabTest : public RequestRoadTest {
protected:
    void SetUp() override
    {
        // The base comes first because signIn() relies on what it prepares. The registry is
        // cleared before the screens are registered, so nothing from an earlier test remains in
        // it.
        RequestRoadTest::SetUp();
        platform::ui::Application::sharedApplication().reset();
        platform::Screen::main().reset();
        vq::OutsideServices::shared().reset();
        platform::ui::ScreenRegistry::shared().clear();
        vq::registerAccountScreens();
        vq::registerCoreScreens();
        signIn("mine-token", "10001", platform::Json::array({child("20001", "李小明", "30001"), child("20002", "李小红", "30002", "2")}));
    }

    void TearDown() override
    {
        // Tester and screen are released while the application and the registry are still set up;
        // the base, set up first, goes last.
        tester.reset();
        mine.reset();
        platform::ui::Application::sharedApplication().reset();
        platform::Screen::main().reset();
        platform::ui::ScreenRegistry::shared().clear();
        vq::OutsideServices::shared().reset();
        RequestRoadTest::TearDown();
    }

    // May be called again within a test for a fresh screen. The new tester is built before the
    // assignment destroys the old one, so for a moment both exist.
    void open()
    {
        mine = vq::MineViewController::make();
        tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(mine));
        tester->pumpUntilIdle();
    }

    static void setRights(const platform::Json& mine)
    {
        // Wraps the given tree as the server's reply would hold it: {"health": x} becomes {"data":
        // {"mine": {"health": x}}}.
        vq::RightManagement::sharedRightManagement().parseConfig(platform::Json{{"data", {{"mine", mine}}}});
    }

    static void storeMessage(const std::string& service, const std::string& operate, const std::string& id)
    {
        vq::GeTuiResultModel message;
        message.service_type = service;
        message.operate_type = operate;
        message.item_id = id;
        // One id serves as both item id and position, so messages with different ids differ in
        // both.
        message.pos = id;
        vq::DBBusinessUtil::insertGeTuiInfoToDB(message);
    }

    std::vector<std::string> titles() const
    {
        std::vector<std::string> names;
        for (const auto& model : mine->mineList())
            names.push_back(model.name);
        return names;
    }

    // An entry that is not listed also gives false, so a test for a missing dot should check
    // titles() as well.
    bool dotShown(const std::string& title) const
    {
        for (const auto& model : mine->mineList())
            if (model.name == title)
                return model.isShowNode;
        return false;
    }

    std::optional<std::string> badge() const { return mine->tabBarItem()->badgeValue(); }

    bool tapEntry(const std::string& title)
    {
        const auto& list = mine->mineList();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].name == title) {
                // Calls the selection handler directly, without a finger, so it works for entries
                // scrolled out of sight. The index in mineList() is used as the item index in
                // section 0.
                mine->didSelectItemAtIndexPath(*mine->collectinView(), platform::ui::IndexPath::forItem(int(i), 0));
                tester->pumpUntilIdle();
                settle();
                // Returns at once, because the tap may have changed the list that the loop is
                // walking through.
                return true;
            }
        return false;
    }

    void settle()
    {
        // Three separate steps of 1 s, each followed by a pump, let work that one step starts
        // finish in a later one.
        for (int i = 0; i < 3; ++i) {
            clock->advance(1.0);
            loop().pump();
        }
    }

    std::vector<std::string> overlayTexts() const { return overlayTextsOn(tester->window()); }
    bool showsOverlay(const std::string& text) const { return showsOverlayOn(tester->window(), text); }

    std::shared_ptr<vq::MineViewController> mine;
    std::unique_ptr<platform::testing::ScreenTester> tester;
};

}
