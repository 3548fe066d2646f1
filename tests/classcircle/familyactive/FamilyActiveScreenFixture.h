#pragma once

#include "classcircle/familyactive/FamilyActiveDetailTableViewController.h"
#include "classcircle/familyactive/FamilyActiveScreens.h"
#include "classcircle/familyactive/FamilyActiveTableViewController.h"
#include "classcircle/familyactive/HomeworkHandIn.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/devices/PhotoPickerController.h"
#include "platform/graphics/Screen.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/CoreScreens.h"
#include "shell/MainNavigationViewController.h"
#include "shell/OutsideServices.h"
#include "shell/ScreenKeys.h"
#include "shell/ShellSteps.h"
#include "tests/classcircle/familyactive/FamilyActiveRoadFixture.h"
#include "tests/support/BrowserDisplay.h"

#include <memory>

namespace vqtest {

// The family-activity screens in a navigation stack of a key window, as the mine tab pushes them,
// in front of the stand-in server; an album of the test's own for hand-ins.
class FamilyActiveScreenTest : public FamilyActiveRoadTest {
protected:
    void SetUp() override
    {
        FamilyActiveRoadTest::SetUp();
        // The activity pages open in the browser engine.
        ASSERT_TRUE(useBrowserDisplay());
        platform::ui::Application::sharedApplication().reset();
        platform::Screen::main().reset();
        vq::OutsideServices::shared().reset();
        platform::ui::ScreenRegistry::shared().clear();
        vq::installShellSteps();
        vq::registerFamilyActiveScreens();
        vq::registerCoreScreens();
        album = std::make_shared<platform::PhotoLibrary>(root / "Album");
        vq::HomeworkHandIn::setPhotoLibrary(album);
        mine = platform::ui::ViewController::make();
        mine->setTitle("我的");
        tester = std::make_unique<platform::testing::ScreenTester>(
            std::static_pointer_cast<platform::ui::ViewController>(vq::MainNavigationViewController::make(mine)));
        tester->pumpUntilIdle();
    }

    void TearDown() override
    {
        tester.reset();
        mine.reset();
        vq::HomeworkHandIn::setPhotoLibrary(nullptr);
        platform::ui::Application::sharedApplication().reset();
        platform::Screen::main().reset();
        platform::ui::ScreenRegistry::shared().clear();
        vq::OutsideServices::shared().reset();
        FamilyActiveRoadTest::TearDown();
    }

    // Opens a screen by its registered name on the stack, as the mine tab does.
    // With `settle` off the loop only runs what is ready: a reply the server holds stays pending
    // (settling waits for transfers in flight).
    template <class Screen>
    std::shared_ptr<Screen> openByName(platform::ui::ScreenKey key, const std::function<void(Screen&)>& prepare = {}, bool settle = true)
    {
        auto screen = platform::ui::ScreenRegistry::shared().instantiateInitial<Screen>(key);
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        if (prepare)
            prepare(*screen);
        mine->navigationController()->pushViewController(screen, false);
        if (settle)
            tester->pumpUntilIdle();
        else
            tester->pump();
        return screen;
    }

    std::shared_ptr<vq::FamilyActiveTableViewController> openList(bool settle = true)
    {
        return openByName<vq::FamilyActiveTableViewController>(vq::kScreenFamilyActive, {}, settle);
    }

    // The server holds every answer of the path until released.
    void holdReplies(const std::string& path)
    {
        vq::server::ForcedReply held;
        held.neverAnswer = true;
        stub().forceReply(path, held);
    }

    // Runs the loop until the condition holds, then lets the screen settle.
    bool settleUntil(const std::function<bool()>& condition)
    {
        const bool held = loop().runUntil(condition);
        tester->pumpUntilIdle();
        return held;
    }

    std::size_t requests(const std::string& path) { return stub().requestLog().entriesFor(path).size(); }

    // Waits for the list's next request to be answered and shown.
    bool listAnswered(std::size_t before)
    {
        return settleUntil([&] { return requests("/vq/familyactivities") > before; }) && (tester->pumpUntilIdle(), true);
    }

    std::shared_ptr<platform::ui::ProgressHUD> overlay() const
    {
        return tester->findType<platform::ui::ProgressHUD>();
    }

    std::string addAlbumPhoto(double red)
    {
        auto id = album->save(*photo(red), platform::PhotoLocation{31.234, 121.4737});
        EXPECT_TRUE(id);
        return id.value_or("");
    }

    // Picks the album's photos in the open picker and confirms.
    bool pickAllAlbumPhotos()
    {
        auto picker = std::dynamic_pointer_cast<platform::PhotoPickerController>(tester->topController());
        if (!picker)
            return false;
        for (int i = 0; i < int(picker->assets().size()); ++i)
            picker->toggleItem(i);
        picker->done();
        tester->pumpUntilIdle();
        return true;
    }

    std::shared_ptr<platform::PhotoLibrary> album;
    std::shared_ptr<platform::ui::ViewController> mine;
    std::unique_ptr<platform::testing::ScreenTester> tester;
};

}
