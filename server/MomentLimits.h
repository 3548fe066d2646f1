#pragma once

#include "server/Json.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vq::server {

// What one moment of the class circle (a post, or a hand-in shared to it) may carry: the publish
// page's 600 characters and 9 photos, and names and photo ids of sane lengths. The feed's newest
// page holds 20 moments: unbounded ones would grow it past what any client reads.
namespace MomentLimits {

constexpr std::size_t kMaxContentCharacters = 600;
constexpr std::size_t kMaxPhotos = 9;
constexpr std::size_t kMaxPhotoIdBytes = 128;
constexpr std::size_t kMaxNameCharacters = 64;
constexpr std::size_t kMaxAvatarBytes = 128;

constexpr const char* kRefusedCode = "40002";

// The refusal's message (in the parent's words) when the parameters carry more than a moment may;
// none when they keep within the limits. `nameKey` and `avatarKey` name the poster's parameters.
std::optional<std::string> breach(const Json& parameters, const char* nameKey, const char* avatarKey);

}

}
