#pragma once

#include "contacts/mailbox/PostBoxModels.h"
#include "platform/json/Json.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The mailbox's two requests. Either callback may be left out.
class PostBoxBusiness {
public:
    template <class Result>
    using Success = std::function<void(const Result&)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;

    // GET "/vq/schoolmail": the posts of the reply's `data`, in order.
    static void getPostListFromServer(const PostBoxInterface& interface, Success<std::vector<PostBoxItemModel>> success,
        Failure failure);
    // POST "/vq/schoolmail": the whole reply.
    static void putPostBoxToServer(const PublishPostBoxinterface& interface, Success<platform::ParsedJson> success,
        Failure failure);
};

}
