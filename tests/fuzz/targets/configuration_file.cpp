// The configuration files the client keeps from the server: any bytes as the caches copy of the
// environment configuration and as the rights file, each read at launch as the client reads it
// (property list, then its groups or its rights tree), every group and right then asked for as
// the screens ask. Every text of the file is also read as a colour, as a server's colour value is.
#include "core/config/EnvironmentConfigModel.h"
#include "core/config/RightManagement.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "tests/fuzz/FuzzSandbox.h"
#include "kit/ColorHex.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

void readColours(const platform::Value& value, int depth)
{
    if (depth > 64)
        return;
    if (value.isDictionary()) {
        for (const auto& [key, child] : value.asDictionary()) {
            platform::Color::fromHex(key);
            readColours(child, depth + 1);
        }
    } else if (value.isArray()) {
        for (const auto& child : value.asArray())
            readColours(child, depth + 1);
    } else {
        const std::string text = value.asText();
        if (const auto colour = platform::Color::fromHex(text))
            if (colour->alpha < 0 || colour->alpha > 1 || colour->red < 0 || colour->red > 1)
                std::abort();
        vq::colorWithHexString(text);
        vq::colorWithHexString(text, 0.5);
    }
}

void write(const std::filesystem::path& path, std::string_view bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vqfuzz::useScratchSandbox();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto value = platform::Value::fromPropertyList(bytes))
        readColours(*value, 0);

    write(vq::EnvironmentConfigModel::cachesPath(), bytes);
    auto& environment = vq::EnvironmentConfigModel::sharedEnvironmentConfigModel();
    environment.instanceConfig();
    environment.env_configs();
    environment.thirdparty_configs();
    environment.switch_configs();
    environment.feature_flags();
    environment.channel_configs();

    write(vq::RightManagement::configPath(), bytes);
    auto& rights = vq::RightManagement::sharedRightManagement();
    rights.reset();
    rights.readRightsConfig();
    if (const auto tree = rights.moduleControl())
        if (tree->mine)
            vq::isFeatureHidden(tree->mine->video_monitor);
    rights.dictionary();
    return 0;
}
