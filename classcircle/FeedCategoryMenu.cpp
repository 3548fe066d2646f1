/*
 * Opens and closes a category menu from a title button and hands the tag of a tapped entry to a
 * callback. The title's selected state records whether the menu is open, so closing has to clear
 * it as well as hide the views. The backdrop and the pop box sit in the key window; both are
 * replaced on every opening and taken out when the menu object goes.
 */
#include "classcircle/FeedCategoryMenu.h"

#include "classcircle/Keys.h"
#include "classcircle/MomentScreen.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "kit/ImageNamed.h"

namespace vq {

std::shared_ptr<FeedCategoryMenu> FeedCategoryMenu::make(std::function<void(long tag)> choose)
{
    // The object must be owned by a shared_ptr before buildTitleButton runs, because
    // weak_from_this is empty inside a constructor.
    auto menu = std::make_shared<FeedCategoryMenu>();
    menu->m_choose = std::move(choose);
    menu->buildTitleButton();
    return menu;
}

FeedCategoryMenu::~FeedCategoryMenu()
{
    // These views hang in the key window rather than under a view of this object, so they have to
    // be removed explicitly.
    if (m_bgButton)
        m_bgButton->removeFromSuperview();
    if (m_popBox)
        m_popBox->removeFromSuperview();
}

void FeedCategoryMenu::buildTitleButton()
{
    m_classHeadButton = LeftTitle::make({0, 0, 200, 44});
    m_classHeadButton->setTitle(std::string(kTitleClassCircle));
    m_classHeadButton->setTitleColor(platform::Color::black());
    m_classHeadButton->setImage(imageWithName(std::string(kImageNavMoreOpen)));
    m_classHeadButton->setImage(imageWithName(std::string(kImageNavMoreClosed)), platform::ui::Button::Selected);
    m_classHeadButton->setContentHorizontalAlignment(platform::ui::Control::HorizontalAlignment::Left);
    m_classHeadButton->setSelected(false);
    m_classHeadButton->addTarget(platform::ui::Control::TouchUpInside,
        platform::weakAction(weak_from_this(), &FeedCategoryMenu::classButtonClike));
}

void FeedCategoryMenu::buildBackdrop()
{
    m_bgButton = platform::ui::Button::make(platform::Screen::main().bounds());
    m_bgButton->setBackgroundColor(platform::Color::clear());
    m_bgButton->addTarget(platform::ui::Control::TouchUpInside, platform::weakAction(weak_from_this(), &FeedCategoryMenu::bgclike));
    m_bgButton->setHidden(true);
    if (auto window = platform::ui::Application::sharedApplication().keyWindow())
        window->addSubview(m_bgButton);
}

void FeedCategoryMenu::classButtonClike()
{
    // The state flips first, so the test below reads the new one: unselected now means this tap
    // closes the menu.
    m_classHeadButton->setSelected(!m_classHeadButton->isSelected());
    if (!m_classHeadButton->isSelected()) {
        if (m_bgButton)
            m_bgButton->setHidden(true);
        if (m_popBox)
            m_popBox->setHidden(true);
        return;
    }
    auto window = platform::ui::Application::sharedApplication().keyWindow();
    // The old backdrop leaves the window before its pointer is overwritten. The new one is added
    // before the pop box, so the box lies above it and receives its own taps.
    if (m_bgButton)
        m_bgButton->removeFromSuperview();
    buildBackdrop();
    if (m_popBox)
        m_popBox->removeFromSuperview();
    m_popBox = MxlPopBox::initWithNibname("MxlPopBox");
    // Centres the 150-wide box: on a screen 320 wide, x is (320 - 150) / 2 = 85.
    m_popBox->setFrame({(MomentScreen::width() - 150) / 2, 65, 150, 200});
    m_popBox->setMxlPopDelegate(shared_from_this());
    if (window)
        window->addSubview(m_popBox);
    m_bgButton->setHidden(false);
    m_popBox->setHidden(false);
}

void FeedCategoryMenu::bgclike()
{
    m_classHeadButton->setSelected(false);
    closePopBox();
}

// Leaves the title's selected state alone; a caller clears it, as bgclike does, or the next tap
// would count as a close.
void FeedCategoryMenu::closePopBox()
{
    if (m_popBox) {
        m_popBox->removeFromSuperview();
        m_popBox.reset();
    }
    if (m_bgButton)
        m_bgButton->setHidden(true);
}

void FeedCategoryMenu::MxlPopClike(platform::ui::Button& entry)
{
    m_choose(entry.tag());
}

}
