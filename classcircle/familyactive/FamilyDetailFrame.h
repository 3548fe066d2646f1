#pragma once

#include "classcircle/familyactive/FamilyActiveModel.h"
#include "platform/graphics/Geometry.h"

#include <vector>

namespace vq {

// The layout of the detail screen's title row (the activity's text and course link), computed
// once when its record is set, from the main screen's width.
class FamilyDetailFrame {
public:
    const FamilyActiveModel& activeModel() const { return m_model; }
    void setActiveModel(FamilyActiveModel model);

    platform::Rect activeLabelF;
    platform::Rect contentLabelF;
    platform::Rect courseLabelF;
    platform::Rect courseBtnF;
    platform::Rect bgViewF;
    double cellHeight = 0;

    static std::vector<FamilyDetailFrame> stausFramesWithStatuses(const std::vector<FamilyActiveModel>& records);

private:
    FamilyActiveModel m_model;
};

}
