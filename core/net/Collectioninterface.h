#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// Parameters of the collections list ("/vq/collections"); the after-login sync sets only `count`.
struct Collectioninterface : RequestBaseInterface {
    std::optional<std::string> max_pos;
    std::optional<std::string> min_pos;
    std::optional<std::string> count;
    std::optional<std::string> collection_id;

    VQ_JSON_FIELDS_DERIVED(Collectioninterface, RequestBaseInterface, max_pos, min_pos, count, collection_id)
};

}
