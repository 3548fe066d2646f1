#pragma once

// Two families signed in to an in-process stand-in, and the requests their clients send: the
// ground of the tests that one family never reaches or spoils another's service.
#include "server/StandInServer.h"
#include "tests/support/ParameterRequest.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace twofamilies {

using vq::server::Json;

constexpr const char* kWangToken = "token-wang";
constexpr const char* kZhaoToken = "token-zhao";
// 王芳 (10001) with 李小明 (20001, class 30001) and 李小红 (20002, class 30002); 赵磊 (10002) with
// 赵小雨 (20003, class 30001).
constexpr const char* kWang = "10001";
constexpr const char* kXiaoming = "20001";
constexpr const char* kZhao = "10002";
constexpr const char* kXiaoyu = "20003";

class TwoFamiliesTest : public ::testing::Test {
protected:
    // 赵小雨's avatar as the account gives it ("" for none).
    explicit TwoFamiliesTest(std::string xiaoyuAvatar)
        : m_xiaoyuAvatar(std::move(xiaoyuAvatar))
    {
    }

    void SetUp() override
    {
        server = vqtest::startStandInServer();
        ASSERT_TRUE(server);
        server->accessTokens().add(kWangToken, {{kWang, "王芳", "avatar-parent-10001"},
            {kXiaoming, "李小明", "avatar-child-20001"}, {"20002", "李小红", "avatar-child-20002"}});
        server->accessTokens().add(kZhaoToken, {{kZhao, "赵磊", ""}, {kXiaoyu, "赵小雨", m_xiaoyuAvatar}});
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        client->set_read_timeout(30);
    }

    // The parameters the client sends for the family's current child, with `changes` over them.
    static Json asFamily(const char* token, const char* parent, const char* child, const Json& changes = Json::object())
    {
        Json parameters{{"access_token", token}, {"current_user_id", parent}, {"user_id", child}, {"student_id", child},
            {"class_id", "30001"}, {"client_role", "1"}};
        parameters.update(changes);
        return parameters;
    }
    static Json asWang(const Json& changes = Json::object()) { return asFamily(kWangToken, kWang, kXiaoming, changes); }
    static Json asZhao(const Json& changes = Json::object()) { return asFamily(kZhaoToken, kZhao, kXiaoyu, changes); }

    httplib::Result request(const std::string& method, const std::string& path, const Json& parameters)
    {
        return vqtest::requestWithParameters(*client, method, path, parameters);
    }

    Json send(const std::string& method, const std::string& path, const Json& parameters)
    {
        const auto result = request(method, path, parameters);
        EXPECT_TRUE(result) << method << " " << path;
        return result ? platform::json::parseOrdered(result->body).value_or(Json()) : Json();
    }

    std::unique_ptr<vq::server::StandInServer> server;
    std::unique_ptr<httplib::Client> client;

private:
    std::string m_xiaoyuAvatar;
};

}
