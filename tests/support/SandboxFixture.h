#pragma once

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/MainLoopFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vqtest {

// A fresh, empty sandbox root per test (and standard user defaults reloaded from it), on top of
// the main-loop fixture. The root is removed afterwards.
class SandboxTest : public MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "vq-sandbox-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        platform::Sandbox::setRoot(root);
        platform::UserDefaults::resetStandardUserDefaults();
    }

    void TearDown() override
    {
        MainLoopTest::TearDown();
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    std::filesystem::path root;
};

}
