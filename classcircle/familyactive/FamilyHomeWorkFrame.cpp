/*
 * Places the parts of a homework row around a fixed 40-point avatar: name, suffix and finish text
 * on the first line, time and delete button on the second, photos below. Later rectangles are
 * derived from earlier ones, so the order of the assignments matters. The time text is formatted
 * once, measured and kept, so that the string shown is the one its rectangle was sized for.
 */
#include "classcircle/familyactive/FamilyHomeWorkFrame.h"

#include "classcircle/familyactive/FamilyActivePhotoGrid.h"
#include "classcircle/familyactive/Keys.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/TextMeasure.h"
#include "kit/DateExtension.h"
#include "kit/StringExtension.h"

#include <algorithm>

namespace vq {

void FamilyHomeWorkFrame::setHomeworkModel(Homework model)
{
    m_model = std::move(model);
    const double width = platform::Screen::main().size().width;
    const double unlimited = platform::TextMeasure::kUnlimited;
    const auto font = platform::Font::systemFont(15);
    const auto measure = [&](const std::string& text) { return textSizeWithFont(text, font, {unlimited, unlimited}); };
    const auto finish = measure(kFamilyTextDone);
    const auto family = measure(kTextFamilySuffix);
    const auto name = measure(m_model.user_display_name.value_or(""));
    m_timeText = getUTCFormateDate(m_model.created_at.value_or(""));
    const auto time = measure(m_timeText);

    iconViewFrame = {10, 20, 40, 40};
    finishLabelF = {width - finish.width - 17, 20, finish.width, finish.height};
    // A long name is cut so that the suffix still clears the finish text by 10 points. With a
    // width of 320 and both texts 45 wide, 320 - (50 + 20 + 45 + 45 + 17) leaves 143: the name
    // ends at 203, the suffix at 248, and the finish text starts at 258.
    const double nameRoom = width - (iconViewFrame.maxX() + 20 + family.width + finish.width + 17);
    nameLableFrame = {iconViewFrame.maxX() + 10, 20, std::min(name.width, nameRoom), name.height};
    familyLableFrame = {nameLableFrame.maxX(), 20, family.width, family.height};
    timeLableFrame = {iconViewFrame.maxX() + 10, nameLableFrame.maxY() + 20, time.width, time.height};
    deleteButF = {timeLableFrame.maxX() + 10, nameLableFrame.maxY() + 20, 50, time.height};
    photosViewFrame = {};
    // An absent image list counts as no photos, the same as an empty one.
    const std::size_t photos = m_model.images ? m_model.images->size() : 0;
    if (photos > 0) {
        const auto grid = FamilyActivePhotoGrid::sizeWithCount(photos);
        photosViewFrame = {iconViewFrame.maxX(), timeLableFrame.maxY() + 10, grid.width, grid.height};
        cellHeight = photosViewFrame.maxY() + 10;
    } else {
        // Without photos there is no grid: the row ends below its texts and its avatar.
        cellHeight = std::max(timeLableFrame.maxY(), iconViewFrame.maxY()) + 10;
    }
}

std::vector<FamilyHomeWorkFrame> FamilyHomeWorkFrame::stausFramesWithHomeStatuses(const std::vector<Homework>& homeworks)
{
    std::vector<FamilyHomeWorkFrame> frames;
    for (const auto& homework : homeworks) {
        FamilyHomeWorkFrame frame;
        frame.setHomeworkModel(homework);
        frames.push_back(std::move(frame));
    }
    return frames;
}

}
