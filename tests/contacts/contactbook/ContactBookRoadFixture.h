#pragma once

#include "contacts/contactbook/HomeContactInterface.h"
#include "core/util/Helpers.h"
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

    void forceData(const std::string& path, const std::string& dataJson)
    {
        stub().forceReply(path, forced(R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0","data":)" + dataJson + "}"));
    }
};

}
