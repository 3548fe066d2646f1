#pragma once

#include "classcircle/ClassNewsModel.h"
#include "core/net/RequestBaseResult.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// The member "moments" of a list reply: new moments, changed moments and the ids of deleted ones.
struct GetClassNewsListModel : RequestBaseResult {
    std::vector<ClassNewsModel> add;
    std::vector<ClassNewsModel> update;
    std::vector<std::string> del;

    VQ_JSON_FIELDS_DERIVED(GetClassNewsListModel, RequestBaseResult, add, update, del)
};

// A publish reply, read at its top level.
struct SendClassNewsModel : RequestBaseResult {
    std::optional<std::string> moment_id;
    std::optional<std::string> pos;
    // Not in the reply: the image ids the send road uploaded, in grid order, so the feed's entry
    // keeps its photos once its local files are gone.
    std::vector<std::string> uploadedImages;

    VQ_JSON_FIELDS_DERIVED(SendClassNewsModel, RequestBaseResult, moment_id, pos)
};

// A delete reply: its status only.
struct DeleteClassNewsModel : RequestBaseResult {};

}
