#include "server/MomentLimits.h"

#include "platform/foundation/Utf16.h"

namespace vq::server::MomentLimits {

namespace {

std::size_t characters(const Json& parameters, const char* key)
{
    const auto found = parameters.find(key);
    return found != parameters.end() && found->is_string() ? platform::utf16::length(found->get_ref<const std::string&>()) : 0;
}

std::size_t bytes(const Json& parameters, const char* key)
{
    const auto found = parameters.find(key);
    return found != parameters.end() && found->is_string() ? found->get_ref<const std::string&>().size() : 0;
}

}

std::optional<std::string> breach(const Json& parameters, const char* nameKey, const char* avatarKey)
{
    if (!parameters.is_object())
        return std::nullopt;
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
    if (characters(parameters, nameKey) > kMaxNameCharacters || bytes(parameters, avatarKey) > kMaxAvatarBytes)
        return std::string("姓名或头像过长");
    return std::nullopt;
}

}
