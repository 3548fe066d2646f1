#pragma once

#include "contacts/discover/CollectionModel.h"

#include <string>
#include <vector>

namespace vq {

// The layout of "Collection_Table" in the signed-in user's database: one row per collection, id
// and position its `_id`, createdTime its `created_at` in milliseconds (every writer), the
// model's key-values as the stored object, the page address in text1. Read newest `_id` first.
class CollectionTable {
public:
    using Models = std::vector<CollectionModel>;

    // Rows of a list reply: the table emptied, then written last to first (the first element last).
    static void replaceAll(const Models& models);
    // Rows of a delete reply: no address and no row limit.
    static void writeBack(const Models& models);
    // A page just collected: its address in text1, at most 50 rows kept.
    static void writeCollected(const CollectionModel& model);
    static void remove(const std::string& collectionId);

    // Whether some row carries this page address.
    static bool isCollected(const std::string& address);
    static Models first(int count);
    // Up to 10 rows whose createdTime is greater (newer) or smaller (older) than that of the row
    // with the id; older without an id gives every row.
    static Models newerThan(const std::optional<std::string>& collectionId);
    static Models olderThan(const std::optional<std::string>& collectionId);
};

}
