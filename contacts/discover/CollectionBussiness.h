#pragma once

#include "contacts/discover/CollectionModel.h"
#include "core/net/Collectioninterface.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The collections list: the server's list and delete requests ("/vq/collections"), each keeping
// "Collection_Table" up to date, and the two paging reads of that table. Stateless; answers on
// the main loop. The table reads answer before they return and never fail.
class CollectionBussiness {
public:
    using Models = std::vector<CollectionModel>;
    using Success = std::function<void(const Models&)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;

    // GET with `count`: the table's rows replaced by the reply's, which the success gets in reply order.
    static void getCollectionInfoFromServerWithInterface(const Collectioninterface& interface, Success success,
                                                         Failure failure);
    // DELETE with `collection_id`: the reply's rows written back; the deleted row is the caller's to remove.
    static void deleteCollectionInfoFromServerWithInterface(const Collectioninterface& interface, Success success,
                                                            Failure failure);
    // Up to 10 rows newer than the model's row (none without an `_id` or when no row has it).
    static void getCollectionInfoFromRKTBServerWithHeaderInterFace(const std::optional<CollectionModel>& model,
                                                                   Success success, Failure failure);
    // Up to 10 rows older than the model's row (every row without a model or `_id`).
    static void getCollectionInfoFromRKTBServerWithInterface(const std::optional<CollectionModel>& model,
                                                             Success success, Failure failure);
};

}
