#pragma once

#include "classcircle/familyactive/FamilyActiveModel.h"
#include "platform/graphics/Geometry.h"

#include <vector>

namespace vq {

// The layout of one activity row of the list, computed once when its entry is set, from the main
// screen's width. Labels and the link are placed in the middle view; the header, the middle view
// and the footer in the background view; the background view and the type mark in the cell.
class FamilyActiveFrame {
public:
    const FamilyActiveModel& familyActiveModel() const { return m_model; }
    void setFamilyActiveModel(FamilyActiveModel model);

    platform::Rect imageViewF;
    platform::Rect headerViewF;
    platform::Rect activeLabelF;
    platform::Rect contentLabelF;
    platform::Rect courseLabelF;
    platform::Rect courseBtnF;
    platform::Rect middleViewF;
    platform::Rect toolbarF;
    platform::Rect backGroundViewF;
    double cellHeight = 0;

    // One record per entry, in order.
    static std::vector<FamilyActiveFrame> stausFramesWithStatuses(const std::vector<FamilyActiveModel>& entries);

private:
    FamilyActiveModel m_model;
};

}
