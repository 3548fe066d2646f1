#pragma once

#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/RequestRoadFixture.h"

namespace vqtest {

// The request road with a key window showing one screen, for what presents alerts and pages.
class ScreenRoadTest : public RequestRoadTest {
protected:
    void SetUp() override
    {
        RequestRoadTest::SetUp();
        platform::ui::Application::sharedApplication().reset();
        window = platform::ui::Window::make();
        screen = platform::ui::ViewController::make();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        platform::ui::Application::sharedApplication().reset();
        window.reset();
        screen.reset();
        RequestRoadTest::TearDown();
    }

    // Lets presentations and dismissals finish.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            clock->advance(1.0);
            loop().pump();
        }
    }

    std::shared_ptr<platform::ui::AlertController> shownAlert() const
    {
        return std::dynamic_pointer_cast<platform::ui::AlertController>(window->topPresentedViewController());
    }

    static std::vector<std::string> buttonTitles(const platform::ui::AlertController& alert)
    {
        std::vector<std::string> titles;
        for (const auto& action : alert.actions())
            titles.push_back(action->title());
        return titles;
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::ViewController> screen;
};

}
