/*
 * Works out every rectangle of an activity row from the screen width and the measured texts.
 * Heights build on each other from top to bottom: the content text pushes down the course link,
 * the last of these sets the middle view's height, and that places the footer and gives the row
 * height. The order of the assignments therefore matters.
 */
#include "classcircle/familyactive/FamilyActiveFrame.h"

#include "classcircle/familyactive/Keys.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/TextMeasure.h"
#include "kit/StringExtension.h"

namespace vq {

namespace {

constexpr double kFamilyHeaderHeight = 95;
constexpr double kFamilyToolbarHeight = 45;

}

void FamilyActiveFrame::setFamilyActiveModel(FamilyActiveModel model)
{
    m_model = std::move(model);
    const double width = platform::Screen::main().size().width;
    const double unlimited = platform::TextMeasure::kUnlimited;
    const auto font17 = platform::Font::systemFont(17);
    const auto active = textSizeWithFont(kTextThisActivity, font17, {unlimited, unlimited});
    const auto course = textSizeWithFont(kTextThisCourse, font17, {unlimited, unlimited});

    imageViewF = {0, 13, 30, 24};
    headerViewF = {0, 0, width, kFamilyHeaderHeight};
    activeLabelF = {30, 15, active.width, active.height};
    const double contentHeight = textSizeWithFont(m_model.content.value_or(""), platform::Font::systemFont(14),
        {width - 60, unlimited}).height;
    contentLabelF = {30, activeLabelF.maxY() + 15, width - 60, contentHeight};
    double bottom = contentLabelF.maxY();
    // Cleared first, so that a record set again with an entry without a course keeps no old link
    // rectangles.
    courseLabelF = {};
    courseBtnF = {};
    if (m_model.hasCourse()) {
        courseLabelF = {30, contentLabelF.maxY() + 30, course.width, course.height};
        // Only the first course is measured; further ones take no space in the row.
        const double titleHeight = textSizeWithFont((*m_model.courses)[0].title.value_or(""), font17,
            {unlimited, unlimited}).height;
        courseBtnF = {30, courseLabelF.maxY() + 15, width - 60, titleHeight};
        bottom = courseBtnF.maxY();
    }
    // `bottom` is in the middle view's own coordinates. With bottom = 100 the middle view is 115
    // high and ends at 210, the footer ends at 255 and the cell is 275 high.
    middleViewF = {0, headerViewF.maxY(), width - 20, bottom + 15};
    toolbarF = {-10, middleViewF.maxY(), width, kFamilyToolbarHeight};
    backGroundViewF = {10, 0, width - 20, toolbarF.maxY()};
    cellHeight = backGroundViewF.maxY() + 20;
}

std::vector<FamilyActiveFrame> FamilyActiveFrame::stausFramesWithStatuses(const std::vector<FamilyActiveModel>& entries)
{
    std::vector<FamilyActiveFrame> frames;
    frames.reserve(entries.size());
    for (const auto& entry : entries) {
        FamilyActiveFrame frame;
        frame.setFamilyActiveModel(entry);
        frames.push_back(std::move(frame));
    }
    return frames;
}

}
