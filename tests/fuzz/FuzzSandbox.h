#pragma once

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vqfuzz {

// A fresh data folder for the whole run, made once and removed at exit, so a target that writes
// user defaults or rows never touches a real one.
inline const std::filesystem::path& useScratchSandbox()
{
    static const std::filesystem::path root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vq-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        platform::Sandbox::setRoot(pattern);
        platform::UserDefaults::resetStandardUserDefaults();
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(platform::Sandbox::root(), error);
        });
        return std::filesystem::path(pattern);
    }();
    return root;
}

}
