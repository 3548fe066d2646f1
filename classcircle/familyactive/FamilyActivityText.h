#pragma once

#include "classcircle/familyactive/FamilyActiveModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace vq {

// The activity's title, its text and its course link, as both the list row and the detail
// screen's title row show them.
struct FamilyActivityText {
    static FamilyActivityText make(std::function<void()> onCourseTap);

    // The four parts, in the order they stack.
    void addTo(platform::ui::View& parent) const;
    // `frame` is the row's layout record; the course parts show only when the activity has one.
    template <class Frame>
    void fill(const FamilyActiveModel& entry, const Frame& frame) const;

    std::shared_ptr<platform::ui::Label> activeLabel;
    std::shared_ptr<platform::ui::Label> contentLabel;
    std::shared_ptr<platform::ui::Label> courseLabel;
    std::shared_ptr<platform::ui::Button> courseBtn;
};

template <class Frame>
void FamilyActivityText::fill(const FamilyActiveModel& entry, const Frame& frame) const
{
    activeLabel->setFrame(frame.activeLabelF);
    contentLabel->setText(entry.content.value_or(""));
    contentLabel->setFrame(frame.contentLabelF);
    const bool hasCourse = entry.hasCourse();
    courseLabel->setHidden(!hasCourse);
    courseBtn->setHidden(!hasCourse);
    if (hasCourse) {
        courseLabel->setFrame(frame.courseLabelF);
        courseBtn->setTitle((*entry.courses)[0].title.value_or(""));
        courseBtn->setFrame(frame.courseBtnF);
    }
}

}
