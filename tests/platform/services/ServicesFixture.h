#pragma once

#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "tests/support/StandInServer.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vqtest {

// The stand-in server plus a fresh sandbox root, for services that fetch and keep files.
class ServicesTest : public StandInServerTest {
protected:
    void SetUp() override
    {
        StandInServerTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "vq-services-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        platform::Sandbox::setRoot(root);
    }

    void TearDown() override
    {
        StandInServerTest::TearDown();
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    // A JPEG of one colour, as the image server would send it.
    static std::string jpeg(platform::Color color, platform::Size size = {40, 30})
    {
        const auto bytes = platform::Image::solid(color, size)->jpegData(0.9);
        return std::string(bytes.begin(), bytes.end());
    }

    void serveImage(const std::string& path, std::string bytes, int status = 200)
    {
        vq::server::ForcedReply reply;
        reply.status = status;
        reply.body = std::move(bytes);
        reply.contentType = "image/jpeg";
        server->forceReply(path, reply);
    }

    std::filesystem::path root;
};

}
