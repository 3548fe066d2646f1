#pragma once

#include "server/Json.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vq::server {

// What one moment of the class circle (a post, or a hand-in shared to it) may carry: the publish
// page's 600 characters and 9 photos, photo ids of sane lengths, a category of "1" to "4" and a
// media kind of "0" (photos) or "1" (video). The feed's newest page holds 20 moments: unbounded
// ones would grow it past what any client reads. Names and avatars are the account's, never the
// request's, so they need no bound here.
namespace MomentLimits {

constexpr std::size_t kMaxContentCharacters = 600;
constexpr std::size_t kMaxPhotos = 9;
constexpr std::size_t kMaxPhotoIdBytes = 128;

constexpr const char* kRefusedCode = "40002";

// The refusal's message (in the parent's words) when the parameters carry more than a moment may
// or a flag outside its values; none when they keep within the limits.
std::optional<std::string> breach(const Json& parameters);

}

}
