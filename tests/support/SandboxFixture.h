#pragma once

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/MainLoopFixture.h"
#include "tests/support/TempDir.h"

#include <filesystem>

namespace vqtest {

// A fresh, empty sandbox root per test (and standard user defaults reloaded from it), on top of
// the main-loop fixture. The root goes with the test.
class SandboxTest : public MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        platform::Sandbox::setRoot(root);
        platform::UserDefaults::resetStandardUserDefaults();
    }

    TempDir sandbox;
    const std::filesystem::path root = sandbox.path();
};

}
