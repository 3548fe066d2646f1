#pragma once

#include "classcircle/ClassNewsModel.h"

#include <memory>
#include <string>
#include <vector>

namespace vq {

// The layout values of a record that needs the record itself to outlive a download.

// calculateShowImageHeightNow, then for a single server photo "<zimg>/<id>?p=0" followed: when a
// load of it (the row's, once the row is in sight) brings it, showImageHeight follows the photo
// and mydelegate hears of it; it starts no download of its own. The record is held weakly: a
// record dropped meanwhile is left alone.
float calculateShowImageHeight(const std::shared_ptr<ClassNewsModel>& record);

// The screens' preparation of a record, in the order they rely on: delegate, folded and unfolded
// text heights, photo height.
void prepareMomentLayout(const std::shared_ptr<ClassNewsModel>& record, const std::weak_ptr<ImageHeightDelegate>& delegate);

// A sent post shows its photos by their uploaded ids from now on: its photo area is measured
// again as a listed moment's is (180 at once, then the downloaded photo's shape), so the row
// height and the cell keep reading the same value.
void showUploadedPhotos(const std::shared_ptr<ClassNewsModel>& record, const std::vector<std::string>& ids);

}
