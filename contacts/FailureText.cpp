/*
 * Passes the engine's text through unchanged; a missing and an empty one are treated alike.
 */
#include "contacts/FailureText.h"

namespace vq {

namespace {

constexpr const char* kUnreadableReplyText = "网络繁忙，请稍候重试!";

}

std::string failureTextOf(const std::optional<std::string>& engineText)
{
    if (!engineText || engineText->empty())
        return kUnreadableReplyText;
    return *engineText;
}

}
