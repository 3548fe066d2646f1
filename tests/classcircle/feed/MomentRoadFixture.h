/*
 * Shared ground for tests of the class circle's requests: it signs a child in, builds records by
 * hand and runs list requests to their end. Tests derive from MomentRoadTest, prepare a request
 * with listInterface(), pass it to fetch() and compare the outcome through ids() or cachedIds().
 */
#pragma once

#include "classcircle/ClassNewsBusiness.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/graphics/Screen.h"
#include "tests/support/RequestRoadFixture.h"

#include <string>
#include <vector>

namespace vqtest {

// The class circle's requests against the stand-in server, with the demo child signed in.
class MomentRoadTest : public RequestRoadTest {
protected:
    static constexpr const char* kToken = "token-circle";
    static constexpr const char* kChildId = "20001";

    void SetUp() override
    {
        // The base has to be set up before signing in, as the sign-in builds on what it prepares.
        RequestRoadTest::SetUp();
        signIn(kToken, "10001", platform::Json::array({child(kChildId, "李小明", "30001")}));
    }

    void TearDown() override
    {
        platform::Screen::main().reset();
        RequestRoadTest::TearDown();
    }

    // A server moment record.
    static std::shared_ptr<vq::ClassNewsModel> moment(const std::string& id, const std::string& pos = "", const std::string& label = "1")
    {
        auto record = std::make_shared<vq::ClassNewsModel>();
        record->moment_id = id;
        // Without a given pos one is made from the id, so records with different ids also differ
        // in pos.
        record->pos = pos.empty() ? std::string("p-") + id : pos;
        record->lable = label;
        record->content = "内容 " + id;
        record->created_at = "1765000000000";
        return record;
    }

    // The moment_id is left unset, which is what marks a record as not yet sent; created_at is
    // then what tells such records apart.
    static std::shared_ptr<vq::ClassNewsModel> unsent(const std::string& createdAt, const std::string& label = "1")
    {
        auto record = std::make_shared<vq::ClassNewsModel>();
        record->lable = label;
        record->created_at = createdAt;
        return record;
    }

    static std::vector<std::string> ids(const vq::ClassNewsList& list)
    {
        std::vector<std::string> out;
        // An unsent record has no id and appears as its creation time in brackets, so one list of
        // strings can show the order of both kinds.
        for (const auto& record : list)
            out.push_back(record->moment_id.value_or("(" + record->created_at.value_or("") + ")"));
        return out;
    }

    static std::vector<std::string> cachedIds()
    {
        std::vector<std::string> out;
        for (const auto& row : vq::ClassNewsBusiness::getClassNewsListFromDBWith())
            out.push_back(row.itemId);
        return out;
    }

    // Waits for the reply. On failure the test is marked as failed with the server's text, and an
    // empty model is returned so the caller can go on without a null check.
    vq::GetClassNewsListModel fetch(const vq::GetClassNewsListInterface& interface)
    {
        auto outcome = run<vq::GetClassNewsListModel>([&](auto success, auto failure) {
            vq::ClassNewsBusiness::getClassNewsListFromServer(interface, success, failure);
        });
        EXPECT_TRUE(outcome.reply) << outcome.failureText.value_or("");
        return outcome.reply.value_or(vq::GetClassNewsListModel{});
    }

    static vq::GetClassNewsListInterface listInterface()
    {
        vq::GetClassNewsListInterface interface;
        interface.init();
        return interface;
    }
};

}
