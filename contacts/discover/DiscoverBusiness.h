#pragma once

#include "contacts/discover/CollectionModel.h"
#include "contacts/discover/DiscoverInterface.h"

#include <functional>
#include <optional>
#include <string>

namespace vq {

// The collect request of the article pages (PUT "/vq/collections"). Writes nothing: the page that
// collects keeps the row.
class DiscoverBusiness {
public:
    // The reply's `data`: the new collection, of which the server fills `_id`.
    using Success = std::function<void(const CollectionModel& collected)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;

    static void collectionPushInter(const DiscoverInterface& interface, Success success, Failure failure);
};

}
