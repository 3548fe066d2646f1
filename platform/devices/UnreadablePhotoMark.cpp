/*
 * Builds the label in darker grey text on a lighter grey ground; the caller gives its frame and
 * places it over the tile.
 */
#include "platform/devices/UnreadablePhotoMark.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

namespace platform {

std::shared_ptr<ui::Label> makeUnreadablePhotoMark(const Rect& frame)
{
    auto mark = ui::Label::make(frame);
    mark->setBackgroundColor(Color::gray(0.8));
    mark->setTextAlignment(TextAlignment::Center);
    mark->setFont(Font::systemFont(12));
    mark->setTextColor(Color::gray(0.35));
    mark->setText(kUnreadablePhotoText);
    return mark;
}

}
