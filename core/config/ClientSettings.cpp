/*
 * Loads a property list into two maps, one of texts and one of integers, and answers lookups by
 * key. A text lookup asks the process environment first and the loaded texts second. The byte
 * limits go through the same lookup, fall back to the integers, and leave the transport's defaults
 * in place when no usable number is found.
 */
#include "core/config/ClientSettings.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace vq {

namespace {

std::string environmentName(const std::string& key)
{
    std::string name = "VQ_";
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char c : key)
        name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return name;
}

}

const ClientSettings& ClientSettings::shared()
{
    static const ClientSettings settings = [] {
        auto path = platform::Bundle::mainBundle().pathForResource("ClientSettings", "plist");
        return load(path.value_or(platform::Bundle::mainBundle().bundlePath() / "ClientSettings.plist"));
    }();
    return settings;
}

ClientSettings ClientSettings::load(const std::filesystem::path& path)
{
    ClientSettings settings;
    std::optional<platform::Value> root;
    if (std::optional<std::string> content = platform::files::read(path))
        root = platform::Value::fromPropertyList(*content);
    if (!root || !root->isDictionary()) {
        platform::Log::write("无法读取客户端设置 " + path.filename().string());
        return settings;
    }
    // An entry that is neither text nor integer is dropped here, so lookups treat it as absent.
    for (const auto& [key, value] : root->asDictionary()) {
        if (value.isText())
            settings.m_texts[key] = value.asText();
        else if (value.isInt())
            settings.m_integers[key] = value.asInt();
    }
    return settings;
}

std::optional<std::string> ClientSettings::text(const std::string& key) const
{
    // A variable set to nothing counts as unset and cannot blank out an entry of the file.
    if (const char* overridden = std::getenv(environmentName(key).c_str()); overridden && *overridden)
        return std::string(overridden);
    auto found = m_texts.find(key);
    if (found == m_texts.end())
        return std::nullopt;
    return found->second;
}

platform::HttpClient::ReplyLimits ClientSettings::replyLimits() const
{
    platform::HttpClient::ReplyLimits limits;
    limits.api = byteCount("api_reply_limit_bytes").value_or(limits.api);
    limits.media = byteCount("media_reply_limit_bytes").value_or(limits.media);
    return limits;
}

std::optional<std::size_t> ClientSettings::byteCount(const std::string& key) const
{
    std::int64_t count = 0;
    if (const auto value = text(key)) {
        // The whole text must be a number: "1048576" passes, while "10MB" stops at the M and gives
        // nothing, without trying the integers.
        const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), count);
        if (error != std::errc() || end != value->data() + value->size())
            return std::nullopt;
    } else if (auto found = m_integers.find(key); found != m_integers.end()) {
        count = found->second;
    }
    if (count <= 0)
        return std::nullopt;
    return static_cast<std::size_t>(count);
}

}
