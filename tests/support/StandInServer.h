#pragma once

#include "server/StandInServer.h"
#include "tests/support/SandboxFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace vqtest {

// The repository's server/fixtures folder.
std::string serverFixturesDirectory();

// Whom a signed-in parent may act as on the server: the parent's own id and each child of
// `students` (records with "user_id" and, when known, "user_display_name" and "user_avatar").
std::vector<vq::server::AccessTokens::Person> peopleOf(const std::string& parentId, const platform::Json& students);

// A camera's stream address on the server ("/live/cam-1.m3u8", "/recordings/cam-1.m3u8?seconds=4")
// as a signed-in family's camera list hands it out: with the grant of a live session of its own.
std::string grantedStreamUrl(vq::server::StandInServer&, const std::string& path);

// A stand-in server started in-process on a free loopback port (nullptr when it cannot start).
std::unique_ptr<vq::server::StandInServer> startStandInServer(const std::string& fixturesDirectory = serverFixturesDirectory());

// A test against the stand-in server through the real HTTP stack: the main loop with a virtual
// clock, a fresh sandbox and server per test, and the transport's standard time limit restored
// afterwards.
class StandInServerTest : public SandboxTest {
protected:
    void SetUp() override;
    void TearDown() override;

    vq::server::StandInServer& stub() { return *server; }
    // The server answers `path` with this page (and status) in place of its route.
    void servePage(const std::string& path, std::string html, int status = 200);

    std::unique_ptr<vq::server::StandInServer> server;
};

}
