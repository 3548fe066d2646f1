#pragma once

// A class-circle feed whose posts each hold one photo, served by a loopback image server: the
// feed benchmarks' common ground (the data folder, the session, the stored posts, the server).
#include "core/net/RequestEnvironment.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

#include <httplib.h>

#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace photofeed {

// Answers "/zimg/<id>" with the first kind of picture whose prefix starts the id, else the last.
// The kinds are fixed once made: replies read from them while the server runs.
class PhotoServer {
public:
    struct Kind {
        std::string prefix;
        std::string bytes;
        std::string contentType;
    };

    explicit PhotoServer(std::vector<Kind> kinds)
        : m_kinds(std::move(kinds))
    {
        m_server.Get(R"(/zimg/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            const std::string id = request.matches[1];
            const Kind* kind = &m_kinds.back();
            for (const auto& candidate : m_kinds)
                if (id.rfind(candidate.prefix, 0) == 0) {
                    kind = &candidate;
                    break;
                }
            // Sent from the one copy: a copy per reply would count the server's memory as the client's.
            const std::string& bytes = kind->bytes;
            response.set_content_provider(bytes.size(), kind->contentType,
                [&bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    return sink.write(bytes.data() + offset, length);
                });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // Bound and listening already: connections wait in the backlog until the loop takes them.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~PhotoServer()
    {
        m_server.stop();
        m_thread.join();
    }
    PhotoServer(const PhotoServer&) = delete;
    PhotoServer& operator=(const PhotoServer&) = delete;

    int port() const { return m_port; }
    const std::vector<Kind>& kinds() const { return m_kinds; }

private:
    std::vector<Kind> m_kinds;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// A fresh data folder (removed with it) signed in, pictures from the server, and one stored post
// per photo id, the first id the oldest.
class PhotoFeed {
public:
    PhotoFeed(const std::string& name, int port, const std::vector<std::string>& photoIds)
        : m_root(std::filesystem::temp_directory_path() / ("vq-bench-" + name + "-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_root);
        platform::Sandbox::setRoot(m_root);
        platform::RunLoop::main().bindToCurrentThread();
        vq::RequestEnvironment::updateConfig(platform::Json{{"env_configs",
            {{"zimg_download_endpoint", "http://127.0.0.1:" + std::to_string(port) + "/zimg"}}}});
        vq::ParentInfoCenter::sharedParentInfoCenter().saveUserIdentifie(
            platform::Json{{"access_token", "t"}, {"current_user_id", "10001"}});
        auto& store = vq::XGRKTBTool::sharedRKTBManager();
        store.createCustomDBWithName(std::nullopt);
        std::vector<vq::XGRKTBTool::Row> rows;
        for (std::size_t i = 0; i < photoIds.size(); ++i) {
            const std::string id = "m-" + std::to_string(i);
            const auto pos = std::to_string(1000000 + i);
            const platform::Json moment{{"moment_id", id}, {"pos", pos}, {"label_type", "1"}, {"content", "今天的活动"},
                {"images", platform::Json::array({photoIds[i]})}, {"creator_display_name", "张老师"}, {"creator_role", "3"},
                {"created_at", "1765000000000"}};
            rows.push_back({id, moment, std::string("0"), pos, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        }
        store.insertRows(rows, 0, std::string(vq::kTableClassNews));
    }
    ~PhotoFeed() { std::filesystem::remove_all(m_root); }
    PhotoFeed(const PhotoFeed&) = delete;
    PhotoFeed& operator=(const PhotoFeed&) = delete;

private:
    std::filesystem::path m_root;
};

}
