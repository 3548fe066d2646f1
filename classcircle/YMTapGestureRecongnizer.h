#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vq {

// One picture handed to the photo browser: a full-size address, or the image itself for a post
// still in the outbox.
using MomentPicture = std::variant<std::string, std::shared_ptr<const platform::Image>>;

// A tap on a moment's photo that carries the moment's pictures, its category and its photo area.
// The recognizers of one configuration share one picture list.
class YMTapGestureRecongnizer : public platform::ui::TapGestureRecognizer {
public:
    static std::shared_ptr<YMTapGestureRecongnizer> make(Action action);
    std::string className() const override { return "YMTapGestureRecongnizer"; }

    std::shared_ptr<std::vector<MomentPicture>> appendArray;
    std::string type;
    // Held weakly: the photo area holds the views this recognizer sits on.
    std::weak_ptr<platform::ui::View> nineImageView;
};

}
