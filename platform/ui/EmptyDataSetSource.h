#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class EmptyDataSetView;

// A text of the empty-state view with its look.
struct EmptyDataSetText {
    std::string text;
    Font font = Font::systemFont(15);
    Color color = Color::gray(0.67);
};

// What the empty-state view shows; asked again on every reload. Anything left out is not shown.
class EmptyDataSetSource {
public:
    virtual ~EmptyDataSetSource() = default;

    virtual std::shared_ptr<const Image> imageForEmptyDataSet(EmptyDataSetView&) { return nullptr; }
    virtual std::optional<EmptyDataSetText> titleForEmptyDataSet(EmptyDataSetView&) { return std::nullopt; }
    virtual std::optional<EmptyDataSetText> descriptionForEmptyDataSet(EmptyDataSetView&) { return std::nullopt; }
    virtual std::optional<EmptyDataSetText> buttonTitleForEmptyDataSet(EmptyDataSetView&) { return std::nullopt; }
    virtual std::shared_ptr<const Image> buttonBackgroundImageForEmptyDataSet(EmptyDataSetView&) { return nullptr; }
    virtual std::optional<Color> backgroundColorForEmptyDataSet(EmptyDataSetView&) { return std::nullopt; }
    // Moves the content down (positive) from the middle.
    virtual double verticalOffsetForEmptyDataSet(EmptyDataSetView&) { return 0; }
    // Space between the image, the texts and the button.
    virtual double spaceHeightForEmptyDataSet(EmptyDataSetView&) { return 11; }
};

}
