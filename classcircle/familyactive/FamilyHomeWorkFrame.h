#pragma once

#include "classcircle/familyactive/FamilyActiveModel.h"
#include "platform/graphics/Geometry.h"

#include <string>
#include <vector>

namespace vq {

// The layout of one homework row of the detail screen, computed once when its record is set,
// from the main screen's width; the relative time text is fixed then too.
class FamilyHomeWorkFrame {
public:
    const Homework& homeworkModel() const { return m_model; }
    void setHomeworkModel(Homework model);
    // The relative time shown, as measured.
    const std::string& timeText() const { return m_timeText; }

    platform::Rect iconViewFrame;
    platform::Rect nameLableFrame;
    platform::Rect familyLableFrame;
    platform::Rect timeLableFrame;
    platform::Rect photosViewFrame;
    platform::Rect finishLabelF;
    platform::Rect deleteButF;
    double cellHeight = 0;

    static std::vector<FamilyHomeWorkFrame> stausFramesWithHomeStatuses(const std::vector<Homework>& homeworks);

private:
    Homework m_model;
    std::string m_timeText;
};

}
