/*
 * Checks a moment's parameters against the limits and gives the message for the first breach
 * found, going through the content, the photos and then the two flags. The helpers count a missing
 * or non-text member as length zero, or as a flag that keeps to its values, so this judges size
 * and value, not type.
 */
#include "server/MomentLimits.h"

#include "platform/foundation/Utf16.h"

#include <initializer_list>
#include <string_view>

namespace vq::server::MomentLimits {

namespace {

constexpr const char* kBadFlag = "参数错误";

// Counts UTF-16 units, so a character outside the basic plane, such as most emoji, counts as two.
std::size_t characters(const Json& parameters, const char* key)
{
    const auto found = parameters.find(key);
    return found != parameters.end() && found->is_string() ? platform::utf16::length(found->get_ref<const std::string&>()) : 0;
}

// Counts bytes rather than characters: one Chinese character in UTF-8 uses three of the 128.
std::size_t bytes(const Json& parameters, const char* key)
{
    const auto found = parameters.find(key);
    return found != parameters.end() && found->is_string() ? found->get_ref<const std::string&>().size() : 0;
}

// An absent or empty flag keeps to its values: the moment stores it empty.
bool isFlagOf(const Json& parameters, const char* key, std::initializer_list<std::string_view> values)
{
    const auto found = parameters.find(key);
    if (found == parameters.end() || !found->is_string() || found->get_ref<const std::string&>().empty())
        return true;
    // The match is exact: "1" passes where "01" does not.
    for (const auto value : values)
        if (found->get_ref<const std::string&>() == value)
            return true;
    return false;
}

}

std::optional<std::string> breach(const Json& parameters)
{
    if (!parameters.is_object())
        return std::nullopt;
    // The limit itself still passes: 600 units are accepted, 601 refused.
    if (characters(parameters, "content") > kMaxContentCharacters)
        return "内容不能超过" + std::to_string(kMaxContentCharacters) + "字";
    const auto images = parameters.find("images");
    if (images != parameters.end() && images->is_array()) {
        if (images->size() > kMaxPhotos)
            return "图片不能超过" + std::to_string(kMaxPhotos) + "张";
        for (const auto& image : *images)
            if (bytes(image, "path") > kMaxPhotoIdBytes)
                return std::string("图片地址过长");
    }
    if (!isFlagOf(parameters, "label_type", {"1", "2", "3", "4"}) || !isFlagOf(parameters, "resource_type", {"0", "1"}))
        return std::string(kBadFlag);
    return std::nullopt;
}

}
