#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// Parameters of the collect request ("/vq/collections", PUT); `cover` is never set, so never sent.
struct DiscoverInterface : RequestBaseInterface {
    std::optional<std::string> type;
    std::optional<std::string> title;
    std::optional<std::string> address;
    std::optional<std::string> cover;

    VQ_JSON_FIELDS_DERIVED(DiscoverInterface, RequestBaseInterface, type, title, address, cover)
};

}
