#pragma once

#include "classcircle/YMTapGestureRecongnizer.h"
#include "core/net/SendCLassNewsImageModel.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vq {

// A moment's photo: its image id, or its outbox entry.
using MomentPhoto = std::variant<std::string, SendCLassNewsImageModel>;

// Hears of a tap on a photo of a moment cell (the feed and the detail screen open the browser).
class cellDelegate {
public:
    virtual ~cellDelegate() = default;
    virtual void showImageViewWithImageViews(const std::vector<MomentPicture>& pictures, long clickWhich,
        const std::string& type, const std::shared_ptr<platform::ui::View>& view, const std::vector<MomentPhoto>& imageMd5) = 0;
};

}
