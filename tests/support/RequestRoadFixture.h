#pragma once

#include "core/Keys.h"
#include "core/config/RightManagement.h"
#include "core/net/AuthenticationBusiness.h"
#include "core/net/EncryptionUtil.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/RequestMethod.h"
#include "core/session/EndedSession.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/StandInServer.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vqtest {

// The request road against the in-process stand-in server, in its sandbox: the configuration
// pointing at the server, the cipher key stored, the network reported reachable.
class RequestRoadTest : public StandInServerTest {
protected:
    template <class Result>
    struct OutcomeOf {
        bool done = false;
        std::optional<Result> reply;
        bool failed = false;
        std::optional<std::string> failureText;
    };
    using Outcome = OutcomeOf<vq::RequestMethod::Reply>;

    void SetUp() override
    {
        StandInServerTest::SetUp();
        vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
        vq::ParentInfoCenter::init();
        // A token an earlier test's re-login kept aside signs no sign-in of this one.
        vq::takeEndedSessionToken();
        vq::RightManagement::sharedRightManagement().reset();
        vq::RequestEnvironment::reset();
        vq::RequestEnvironment::updateConfig(stub().fixture("config_info")->at("data"));
        vq::AuthenticationBusiness::getSecretKeyFromServer([](const std::string&) {}, nullptr);
        setReachable(true);
    }

    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
        StandInServerTest::TearDown();
        vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
        vq::RightManagement::sharedRightManagement().reset();
        vq::RequestEnvironment::reset();
    }

    static void setReachable(bool reachable)
    {
        vq::saveUserDefault(platform::Value(reachable), vq::kUserDefaultNetworkState);
    }

    // Signs a parent in on both sides: the server knows the token, the session holds it and the
    // parent's children.
    void signIn(const std::string& token, const std::string& userId, const platform::Json& students)
    {
        stub().accessTokens().add(token, vqtest::peopleOf(userId, students));
        auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
        session.saveUserIdentifie(platform::Json{{"access_token", token}, {"current_user_id", userId}});
        session.updateUserInfo(platform::Json{{"parent_id", "parent"}, {"parent_display_name", "王芳"}, {"students", students}});
    }

    static platform::Json child(const std::string& id, const std::string& name, const std::string& classId, const std::string& status = "1")
    {
        return platform::Json{{"user_id", id}, {"user_display_name", name}, {"user_avatar", "avatar-" + id},
            {"class_id", classId}, {"school_id", "school-1"}, {"status", status}};
    }

    // Runs one call of the request road (the engine or a facade over it) to its callback; Result
    // is what the success callback receives.
    template <class Result = vq::RequestMethod::Reply, class Call>
    OutcomeOf<Result> run(const Call& call)
    {
        OutcomeOf<Result> outcome;
        call(std::function<void(const Result&)>([&outcome](const Result& reply) {
                outcome.reply = reply;
                outcome.done = true;
            }),
            vq::RequestMethod::Failure([&outcome](const std::optional<std::string>& text) {
                outcome.failed = true;
                outcome.failureText = text;
                outcome.done = true;
            }));
        EXPECT_TRUE(loop().runUntil([&] { return outcome.done; }));
        return outcome;
    }

    Outcome send(const std::string& path, int method, const platform::Json& parameters)
    {
        return run([&](vq::RequestMethod::Success success, vq::RequestMethod::Failure failure) {
            vq::RequestMethod::request(path, method, parameters, std::move(success), std::move(failure));
        });
    }

    static vq::server::ForcedReply forced(std::string body, int status = 200, std::string contentType = "application/json")
    {
        return reply(status, std::move(body), std::move(contentType));
    }
};

}
