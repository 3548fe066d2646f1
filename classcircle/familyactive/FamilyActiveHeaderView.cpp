/*
 * Builds the top band of an activity row and fills it from an entry. The factory creates the
 * subviews once, fill() changes only the date and the badge, and layoutSubviews() places
 * everything from the band's current bounds. A band can be filled again for another entry, since
 * each fill sets the date and the badge's image, title and colour anew.
 */
#include "classcircle/familyactive/FamilyActiveHeaderView.h"

#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/Keys.h"
#include "kit/DateExtension.h"
#include "kit/ImageNamed.h"

namespace vq {

std::shared_ptr<FamilyActiveHeaderView> FamilyActiveHeaderView::headerView()
{
    auto view = std::make_shared<FamilyActiveHeaderView>();
    view->setBackgroundColor(platform::Color::white());
    view->m_timeLabel = familyLabel(14, kColorContent);
    view->m_heading = familyLabel(20, kColorTitle, kTextFamilyActiveTitle);
    view->m_waitingFinish = platform::ui::Button::make();
    view->m_waitingFinish->titleLabel()->setFont(platform::Font::systemFont(14));
    view->m_waitingFinish->setContentHorizontalAlignment(platform::ui::Control::HorizontalAlignment::Right);
    // The button serves only as a badge of picture and text, so it takes no touches.
    view->m_waitingFinish->setUserInteractionEnabled(false);
    view->m_line = platform::ui::View::make();
    view->m_line->setBackgroundColor(familyColor(kColorBorder));
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{view->m_timeLabel, view->m_heading,
             view->m_waitingFinish, view->m_line})
        view->addSubview(part);
    return view;
}

void FamilyActiveHeaderView::fill(const FamilyActiveModel& entry)
{
    m_timeLabel->setText(getYMDFromTimestamp(entry.updated_at.value_or(""), false));
    // One flag picks image, title and colour together, so the three cannot disagree; an empty
    // homework list counts as waiting.
    const bool done = entry.hasHomework();
    m_waitingFinish->setImage(imageWithName(std::string(done ? kImageDone : kImageWaiting)));
    m_waitingFinish->setTitle(std::string(done ? kFamilyTextDone : kTextWaiting));
    m_waitingFinish->setTitleColor(familyColor(done ? kColorContent : kColorWaiting));
    setNeedsLayout();
}

void FamilyActiveHeaderView::layoutSubviews()
{
    // The band is as wide as the screen but shows inside the row's card, 20 points narrower.
    const double width = bounds().width() - 20;
    // For a 375-point band the width is 355: the date ends at 177.5, where the badge begins, and
    // the badge ends at 340, 15 points inside the card.
    m_timeLabel->setFrame({30, 15, width / 2 - 30, 20});
    m_waitingFinish->setFrame({width / 2, 10, width / 2 - 15, 30});
    m_heading->setFrame({30, 48, width - 60, 30});
    m_line->setFrame({15, bounds().height() - 1, width - 30, 1});
}

}
