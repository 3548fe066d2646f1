#pragma once

#include "account/LoginBusiness.h"
#include "tests/core/net/RequestRoadFixture.h"

namespace vqtest {

// Account requests against the stand-in server, with its demo accounts.
class AccountRoadTest : public RequestRoadTest {
protected:
    static constexpr const char* kDemoPhone = "13800000000";
    static constexpr const char* kDemoPassword = "123456";
    static constexpr const char* kExpiredPhone = "13800000001";

    using Call = std::function<void(vq::LoginBusiness::Success, vq::LoginBusiness::Failure)>;

    // Runs one facade call to its callback.
    Outcome run(const Call& call)
    {
        Outcome outcome;
        call([&outcome](const platform::Json& value) {
                outcome.reply = value;
                outcome.done = true;
            },
            [&outcome](const std::optional<std::string>& text) {
                outcome.failed = true;
                outcome.failureText = text;
                outcome.done = true;
            });
        EXPECT_TRUE(loop().runUntil([&] { return outcome.done; }));
        return outcome;
    }

    template <class Interface>
    static Interface made()
    {
        Interface interface;
        if constexpr (std::is_base_of_v<vq::RequestBaseInterface, Interface>)
            interface.init();
        return interface;
    }

    Outcome login(const std::string& phone, const std::string& password)
    {
        auto interface = made<vq::LoginInterface>();
        interface.username = phone;
        interface.password = password;
        return run([&](auto success, auto failure) { vq::LoginBusiness::login(interface, success, failure); });
    }
};

}
