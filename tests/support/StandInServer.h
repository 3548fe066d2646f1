#pragma once

#include "server/StandInServer.h"
#include "tests/support/SandboxFixture.h"

#include <memory>
#include <string>

namespace vqtest {

// The repository's server/fixtures folder.
std::string serverFixturesDirectory();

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

    std::unique_ptr<vq::server::StandInServer> server;
};

}
