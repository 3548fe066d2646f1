/*
 * Stacks the title row from top to bottom, each rectangle starting 15 points below the one before,
 * and closes it with a 20-point strip whose lower edge is the row's height. The list builder runs
 * the same calculation on a fresh object per record, so results keep the order of the input.
 */
#include "classcircle/familyactive/FamilyDetailFrame.h"

#include "classcircle/familyactive/Keys.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/TextMeasure.h"
#include "kit/StringExtension.h"

namespace vq {

void FamilyDetailFrame::setActiveModel(FamilyActiveModel model)
{
    m_model = std::move(model);
    const double width = platform::Screen::main().size().width;
    const double unlimited = platform::TextMeasure::kUnlimited;
    const auto active = textSizeWithFont(kTextThisActivity, platform::Font::systemFont(17), {unlimited, unlimited});

    activeLabelF = {10, 15, active.width, active.height};
    // Measured at 15 points though the label shows 14: the row keeps some air below the text.
    const double contentHeight = textSizeWithFont(m_model.content.value_or(""), platform::Font::systemFont(15),
        {width - 20, unlimited}).height;
    contentLabelF = {10, activeLabelF.maxY() + 15, width - 20, contentHeight};
    double y = contentLabelF.maxY() + 15;
    // Reset first, so that an object given a second record without a course does not keep the link
    // rectangles of the first.
    courseLabelF = {};
    courseBtnF = {};
    if (m_model.hasCourse()) {
        courseLabelF = {10, contentLabelF.maxY() + 15, width - 20, active.height};
        courseBtnF = {10, courseLabelF.maxY() + 15, width - 20, active.height};
        y = courseBtnF.maxY() + 15;
    }
    // The strip follows the button when there is a course, otherwise the content text.
    bgViewF = {0, y, width, 20};
    cellHeight = y + 20;
}

std::vector<FamilyDetailFrame> FamilyDetailFrame::stausFramesWithStatuses(const std::vector<FamilyActiveModel>& records)
{
    std::vector<FamilyDetailFrame> frames;
    for (const auto& record : records) {
        FamilyDetailFrame frame;
        frame.setActiveModel(record);
        frames.push_back(std::move(frame));
    }
    return frames;
}

}
