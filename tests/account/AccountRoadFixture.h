/*
 * Gives account tests a ready-made way to sign in: made() builds a request interface, and login()
 * fills it and passes it with its callbacks to LoginBusiness through run(), which hands back the
 * outcome.
 */
#pragma once

#include "account/LoginBusiness.h"
#include "tests/support/RequestRoadFixture.h"

namespace vqtest {

// Account requests against the stand-in server, with its demo accounts.
class AccountRoadTest : public RequestRoadTest {
protected:
    static constexpr const char* kDemoPhone = "13800000000";
    static constexpr const char* kDemoPassword = "123456";
    static constexpr const char* kExpiredPhone = "13800000001";

    template <class Interface>
    static Interface made()
    {
        Interface interface;
        // A type outside RequestBaseInterface needs no init() member, because the branch is
        // dropped when the template is compiled for it.
        if constexpr (std::is_base_of_v<vq::RequestBaseInterface, Interface>)
            interface.init();
        return interface;
    }

    OutcomeOf<vq::LoginIdentityModel> login(const std::string& phone, const std::string& password)
    {
        auto interface = made<vq::LoginInterface>();
        interface.username = phone;
        interface.password = password;
        return run<vq::LoginIdentityModel>([&](auto success, auto failure) { vq::LoginBusiness::login(interface, success, failure); });
    }
};

}
