#pragma once

#include "classcircle/ClassNewsModel.h"

#include <memory>

namespace vq {

// The layout values of a record that needs the record itself to outlive a download.

// calculateShowImageHeightNow, then for a single server photo the download of "<zimg>/<id>?p=0":
// when it ends, showImageHeight follows the photo (180 when none came) and mydelegate hears of it.
// The record is held weakly: a record dropped meanwhile is left alone.
float calculateShowImageHeight(const std::shared_ptr<ClassNewsModel>& record);

// The screens' preparation of a record, in the order they rely on: delegate, folded and unfolded
// text heights, photo height.
void prepareMomentLayout(const std::shared_ptr<ClassNewsModel>& record, const std::weak_ptr<ImageHeightDelegate>& delegate);

}
