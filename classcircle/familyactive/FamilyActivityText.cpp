/*
 * Creates the labels and the link button of an activity's text block and puts them into a row.
 * Everything set here is the same for all entries, so a row needs make and addTo only once, while
 * fill runs for each entry shown.
 */
#include "classcircle/familyactive/FamilyActivityText.h"

#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/Keys.h"
#include "kit/ImageNamed.h"

namespace vq {

FamilyActivityText FamilyActivityText::make(std::function<void()> onCourseTap)
{
    FamilyActivityText text;
    text.activeLabel = familyLabel(17, kColorTitle, kTextThisActivity);
    text.contentLabel = familyLabel(14, kColorContent);
    // Zero lifts the line limit, so long text wraps within its frame.
    text.contentLabel->setNumberOfLines(0);
    text.courseLabel = familyLabel(17, kColorTitle, kTextThisCourse);
    text.courseBtn = platform::ui::Button::make();
    text.courseBtn->setImage(imageWithName(std::string(kImageLink)));
    text.courseBtn->setTitleColor(familyColor(kColorLink));
    text.courseBtn->titleLabel()->setFont(platform::Font::systemFont(17));
    text.courseBtn->titleLabel()->setNumberOfLines(0);
    // Keeps the title 6 points clear of the link image on its left.
    text.courseBtn->setTitleEdgeInsets({0, 6, 0, 0});
    text.courseBtn->setContentHorizontalAlignment(platform::ui::Control::HorizontalAlignment::Left);
    text.courseBtn->addTarget(platform::ui::Control::TouchUpInside,
        [onCourseTap = std::move(onCourseTap)](platform::ui::Control&) {
            // Calling an empty std::function throws, so a block without a handler is skipped.
            if (onCourseTap)
                onCourseTap();
        });
    return text;
}

void FamilyActivityText::addTo(platform::ui::View& parent) const
{
    // The list is typed as views, so that labels and a button can share one loop.
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{activeLabel, contentLabel,
             courseLabel, courseBtn})
        parent.addSubview(part);
}

}
