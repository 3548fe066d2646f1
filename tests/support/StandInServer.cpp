#include "tests/support/StandInServer.h"
#include "tests/support/SourceDirectory.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpSessionManager.h"

#include <cstdlib>

namespace vqtest {

std::string sourceDirectory()
{
    const char* root = std::getenv("VQ_SOURCE_DIR");
    return root && *root ? root : VQ_SOURCE_DIR;
}

std::string serverFixturesDirectory()
{
    return sourceDirectory() + "/server/fixtures";
}

std::vector<vq::server::AccessTokens::Person> peopleOf(const std::string& parentId, const platform::Json& students)
{
    std::vector<vq::server::AccessTokens::Person> people{{parentId, "", ""}};
    if (!students.is_array())
        return people;
    const auto text = [](const platform::Json& record, const char* key) {
        const auto found = record.find(key);
        return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    for (const auto& student : students)
        if (student.is_object() && !text(student, "user_id").empty())
            people.push_back({text(student, "user_id"), text(student, "user_display_name"), text(student, "user_avatar")});
    return people;
}

std::string grantedStreamUrl(vq::server::StandInServer& server, const std::string& path)
{
    constexpr const char* kWatcher = "token-stream-watcher";
    if (!server.accessTokens().isLive(kWatcher))
        server.accessTokens().add(kWatcher);
    const auto start = path.find('/', 1) + 1;
    const auto end = path.find_first_of("./", start);
    const auto camera = path.substr(start, end - start);
    return server.url(vq::server::StreamGrants::granted(path, server.streamGrants().grantFor(kWatcher, camera)));
}

std::unique_ptr<vq::server::StandInServer> startStandInServer(const std::string& fixturesDirectory)
{
    auto server = std::make_unique<vq::server::StandInServer>(fixturesDirectory);
    // Tests that wait for the server to see a request need their main loop woken.
    server->requestLog().setObserver([] { platform::RunLoop::main().post([] {}); });
    if (!server->start(0))
        return nullptr;
    return server;
}

void StandInServerTest::SetUp()
{
    SandboxTest::SetUp();
    server = startStandInServer();
    ASSERT_TRUE(server) << "the stand-in server did not start";
}

void StandInServerTest::TearDown()
{
    // Requests a route still holds open end with the server, before the loop drains.
    if (server)
        server->stop();
    SandboxTest::TearDown();
    server.reset();
    platform::HttpSessionManager::setDefaultTimeoutInterval(platform::HttpSessionManager::kStandardTimeoutSeconds);
}

void StandInServerTest::servePage(const std::string& path, std::string html, int status)
{
    vq::server::ForcedReply reply;
    reply.status = status;
    reply.body = std::move(html);
    reply.contentType = "text/html; charset=utf-8";
    server->forceReply(path, reply);
}

}
