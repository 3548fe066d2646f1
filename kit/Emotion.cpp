/*
 * Converts an emotion to and from a dictionary value, using the same three keys in both directions
 * so that absent members stay absent on the way back.
 */
#include "kit/Emotion.h"

namespace vq {

namespace {

constexpr const char* kChs = "chs";
constexpr const char* kPng = "png";
constexpr const char* kCode = "code";

// False means a member of the wrong type, which makes fromValue reject the whole emotion. A
// missing or null member is fine and leaves the target as it was, here empty.
bool readText(const platform::Value& dictionary, const char* key, std::optional<std::string>& into)
{
    const auto& members = dictionary.asDictionary();
    const auto found = members.find(key);
    if (found == members.end() || found->second.isNull())
        return true;
    if (!found->second.isText())
        return false;
    into = found->second.asText();
    return true;
}

}

platform::Value Emotion::toValue() const
{
    platform::Value::Dictionary members;
    if (chs)
        members[kChs] = *chs;
    if (png)
        members[kPng] = *png;
    if (code)
        members[kCode] = *code;
    return platform::Value(std::move(members));
}

std::optional<Emotion> Emotion::fromValue(const platform::Value& value)
{
    if (!value.isDictionary())
        return std::nullopt;
    Emotion emotion;
    if (!readText(value, kChs, emotion.chs) || !readText(value, kPng, emotion.png) || !readText(value, kCode, emotion.code))
        return std::nullopt;
    return emotion;
}

}
