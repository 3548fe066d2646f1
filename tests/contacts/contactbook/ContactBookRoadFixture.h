#pragma once

#include "contacts/contactbook/HomeContactInterface.h"
#include "core/util/Helpers.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/ScreenRoadFixture.h"

#include <string>

namespace vqtest {

// The demo parent signed in against the stand-in server, the child 20001 current.
class ContactBookRoadTest : public ScreenRoadTest {
protected:
    static constexpr const char* kToken = "token-contact-book";
    static constexpr const char* kChildId = "20001";

    void SetUp() override
    {
        ScreenRoadTest::SetUp();
        signIn(kToken, "10001", platform::Json::array({child(kChildId, "李小明", "30001")}));
    }

    template <class Interface = vq::HomeContactInterface>
    static Interface made()
    {
        Interface interface;
        interface.init();
        return interface;
    }

    static vq::HomeContactInterface forChild(const std::string& id)
    {
        auto interface = made();
        interface.student_id = id;
        return interface;
    }

    // The screen at the root of a navigation stack in the key window, loaded and shown; without
    // settling, the clock stays put (overlays that hide after a while are still there).
    template <class Screen>
    std::shared_ptr<Screen> open(std::shared_ptr<Screen> shown, bool settling = true)
    {
        navigation = platform::ui::NavigationController::make(shown);
        window->setRootViewController(navigation);
        if (settling)
            settle();
        else
            loop().pump();
        return shown;
    }

    platform::testing::ScreenTester tester() const { return platform::testing::ScreenTester{window}; }

    void forceData(const std::string& path, const std::string& dataJson)
    {
        stub().forceReply(path, forced(R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0","data":)" + dataJson + "}"));
    }

    void forceFailure(const std::string& path, const std::string& message)
    {
        stub().forceReply(path, forced(R"({"return_code":"1","error_code":"500","error_msg":")" + message + R"("})"));
    }

    std::shared_ptr<platform::ui::NavigationController> navigation;
};

}
