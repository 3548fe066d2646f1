#pragma once

#include "platform/graphics/Image.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/StandInServer.h"

#include <string>

namespace vqtest {

// The stand-in server and its test's sandbox, for services that fetch and keep files.
class ServicesTest : public StandInServerTest {
protected:
    // A JPEG of one colour, as the image server would send it.
    static std::string jpeg(platform::Color color, platform::Size size = {40, 30})
    {
        const auto bytes = platform::Image::solid(color, size)->jpegData(0.9);
        return std::string(bytes.begin(), bytes.end());
    }

    void serveImage(const std::string& path, std::string bytes, int status = 200)
    {
        server->forceReply(path, reply(status, std::move(bytes), "image/jpeg"));
    }
};

}
