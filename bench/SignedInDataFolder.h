#pragma once

// A data folder of a signed-in parent whose last login was yesterday, its configuration pointed
// at a stand-in server on loopback: what the client opens on its tab shell with. Made under the
// temporary folder, removed with this object. Sets this process's sandbox root to it.
#include "core/Keys.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "server/StandInServer.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class SignedInDataFolder {
public:
    explicit SignedInDataFolder(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
    }

    ~SignedInDataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    SignedInDataFolder(const SignedInDataFolder&) = delete;
    SignedInDataFolder& operator=(const SignedInDataFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    bool prepare(const std::string& baseUrl, vq::server::StandInServer& server)
    {
        namespace fs = std::filesystem;
        fs::remove_all(m_path);
        fs::create_directories(m_path / "Library" / "Caches");
        std::ifstream shipped(platform::Sandbox::bundle() / "EnvironmentConfig.plist", std::ios::binary);
        std::ostringstream text;
        text << shipped.rdbuf();
        auto plist = text.str();
        for (std::size_t at; (at = plist.find("http://127.0.0.1:8480")) != std::string::npos;)
            plist.replace(at, 21, baseUrl);
        std::ofstream(m_path / "Library" / "Caches" / "EnvironmentConfig.plist") << plist;

        platform::Sandbox::setRoot(m_path);
        platform::UserDefaults::resetStandardUserDefaults();
        // The parent and the child: the child's push channel answers this token as a signed-in one.
        server.accessTokens().add("bench-token", {{"10001", "王芳", ""}, {"20001", "李小明", ""}});
        auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
        session.saveUserIdentifie(platform::Json{{"access_token", "bench-token"}, {"current_user_id", "10001"}});
        vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
        session.updateUserInfo(platform::Json{{"parent_id", "10001"}, {"parent_display_name", "王芳"},
            {"students", platform::Json::array({platform::Json{{"user_id", "20001"}, {"user_display_name", "李小明"}}})}});
        vq::saveUserDefault(platform::Value(vq::appBuildVersion().value_or("")), vq::kUserDefaultBundleVersion);
        vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
        return platform::KeyedArchive::archiveRootObject(platform::Value(platform::Date::now().addingTimeInterval(-86400)),
            m_path / "Library" / "Caches" / vq::kLoginSuccessTimeArchive);
    }

private:
    std::filesystem::path m_path;
};
