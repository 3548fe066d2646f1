/*
 * Builds the bottom band of an activity row and turns touches on its two buttons into codes for
 * one callback. The factory wires both buttons through weak references, so neither closure keeps
 * the band alive. Each touch ends in a small method that calls the block, or does nothing while no
 * block is set.
 */
#include "classcircle/familyactive/FamilyActiveFooterView.h"

#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/HandInButtons.h"
#include "classcircle/familyactive/Keys.h"

namespace vq {

std::shared_ptr<FamilyActiveFooterView> FamilyActiveFooterView::footerView()
{
    auto view = std::make_shared<FamilyActiveFooterView>();
    view->setBackgroundColor(platform::Color::white());
    view->m_synClassBtn = makeSyncToClassButton();
    // The tag is the code that synClassBtn() reports, so it has to stay equal to kSyncCode.
    view->m_synClassBtn->setTag(kSyncCode);
    view->m_finishBtn = makeFinishButton();
    view->m_line = platform::ui::View::make();
    view->m_line->setBackgroundColor(familyColor(kColorBorder));
    view->addSubview(view->m_line);
    view->addSubview(view->m_synClassBtn);
    view->addSubview(view->m_finishBtn);

    std::weak_ptr<FamilyActiveFooterView> weak = view;
    view->m_synClassBtn->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control& sender) {
        if (auto self = weak.lock())
            self->synClassBtn(static_cast<platform::ui::Button&>(sender));
    });
    // The finish button works through a tap recogniser, so the list hears of it without a button.
    view->m_finishBtn->addGestureRecognizer(platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->singleTap();
    }));
    return view;
}

void FamilyActiveFooterView::synClassBtn(platform::ui::Button& sender)
{
    if (m_footerBlock)
        m_footerBlock(sender.tag(), &sender);
}

void FamilyActiveFooterView::singleTap()
{
    if (m_footerBlock)
        m_footerBlock(kFinishCode, nullptr);
}

void FamilyActiveFooterView::layoutSubviews()
{
    // The band sticks out 10 points on each side of the row's rounded background.
    const double width = bounds().width();
    // For a 375-point band placed at x = -10, the line runs from 10 to 365 and so spans the whole
    // 355-point background.
    m_line->setFrame({10, 0, width - 20, 1});
    m_synClassBtn->setFrame({25, 7, 150, 31});
    m_finishBtn->setFrame({width - 25 - 90, 7, 90, 31});
}

}
