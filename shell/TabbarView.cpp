/*
 * Builds an image-drawn tab bar on the first layout pass and turns taps on its four tab buttons
 * into calls to a delegate. The layout code makes the strip, then the raised centre, then the tab
 * buttons, which go into the strip and so need it to exist. A tap runs the button's handler, which
 * moves the selection and reports an index counted from the first tag. The view must be owned by a
 * shared_ptr when it is first laid out, because the handlers hold it weakly.
 */
#include "shell/TabbarView.h"

#include "platform/foundation/Log.h"
#include "platform/graphics/Screen.h"
#include "kit/ImageNamed.h"

namespace vq {

using platform::ui::Button;
using platform::ui::Control;
using platform::ui::ImageView;

namespace {

constexpr double kMenuTop = 16;
constexpr double kMenuHeight = 44;
constexpr double kTabButtonHeight = 40;
constexpr double kPublishShift = 3;

// One tab: the tag is both the button's identity and, less kClassNewsTag, the index the delegate
// gets, so the tags must stay consecutive.
struct TabRow {
    long tag;
    const char* image;
    const char* selected;
};

constexpr TabRow kRows[] = {
    {TabbarView::kClassNewsTag, "jiazhangduan_banjiquani_con_nor", "jiazhangduan_banjiquani_con_pre"},
    {TabbarView::kMessageTag, "jiazhangduanicon_xiaoxi_nor", "jiazhangduanicon_xiaoxi_pre"},
    {TabbarView::kFindTag, "jiazhangduanicon_discover_nor", "jiazhangduanicon_discover_pre"},
    {TabbarView::kMeTag, "jiazhangduanicon_wode_nor", "jiazhangduanicon_wode_pre"},
};

std::shared_ptr<const platform::Image> named(const char* name)
{
    return imageWithName(std::string(name));
}

}

TabbarView::TabbarView(const platform::Rect& frame) : ImageView(frame) {}

std::shared_ptr<TabbarView> TabbarView::make(const platform::Rect& frame)
{
    return std::make_shared<TabbarView>(frame);
}

void TabbarView::layoutSubviews()
{
    ImageView::layoutSubviews();
    // The strip doubles as the "already built" mark; without this return each pass would add a
    // second set of views.
    if (m_mainMenu)
        return;
    const double screenWidth = platform::Screen::main().bounds().width();
    const double fifth = screenWidth / 5;
    setUserInteractionEnabled(true);
    setImage(named("tabBarBackGround"));

    m_mainMenu = ImageView::make(platform::Rect(0, kMenuTop, bounds().width(), kMenuHeight));
    m_mainMenu->setImage(named("tabbar_0"));
    m_mainMenu->setUserInteractionEnabled(true);
    addSubview(m_mainMenu);

    // On a screen 375 wide a fifth is 75, so the centre spans 150 to 225, the slot the tab buttons
    // leave free.
    m_centerBigMenu = ImageView::make(platform::Rect(screenWidth / 2 - screenWidth / 10, 0, fifth, fifth));
    m_centerBigMenu->setImage(named("tabbar_mainbtn_bg"));
    m_centerBigMenu->setUserInteractionEnabled(true);
    addSubview(m_centerBigMenu);

    m_publishButton = Button::make(platform::Rect(0, 0, fifth, fifth));
    m_publishButton->setImage(named("tab_icon_publish_nor"), Control::Normal);
    m_publishButton->setAdjustsImageWhenHighlighted(true);
    m_publishButton->setCenter({fifth / 2 + kPublishShift, fifth / 2});
    m_centerBigMenu->addSubview(m_publishButton);

    layoutBtn();
}

void TabbarView::layoutBtn()
{
    const double fifth = platform::Screen::main().bounds().width() / 5;
    // Slot 2 is skipped for the raised centre. The slots, the members and kRows are read with the
    // same index, so their orders must agree.
    const double slots[] = {0, 1, 3, 4};
    std::shared_ptr<Button>* members[] = {&m_classNewsButton, &m_messageButton, &m_findButton, &m_meButton};
    for (std::size_t i = 0; i < 4; ++i) {
        *members[i] = makeTabButton(slots[i] * fifth, kRows[i].tag, kRows[i].image, kRows[i].selected);
        m_mainMenu->addSubview(*members[i]);
    }
    m_classNewsButton->setSelected(true);
}

std::shared_ptr<Button> TabbarView::makeTabButton(double x, long tag, const char* image, const char* selected)
{
    auto button = Button::make(platform::Rect(x, 0, platform::Screen::main().bounds().width() / 5, kTabButtonHeight));
    button->setTag(tag);
    button->setImage(named(image), Control::Normal);
    button->setImage(named(selected), Control::Selected);
    // The button keeps this handler and the view keeps the button, so strong captures would form
    // ownership cycles.
    std::weak_ptr<View> weak = weak_from_this();
    std::weak_ptr<Button> weakButton = button;
    button->addTarget(Control::TouchUpInside, [weak, weakButton](Control&) {
        auto self = weak.lock();
        auto tapped = weakButton.lock();
        if (self && tapped)
            static_cast<TabbarView&>(*self).btn1Click(tapped);
    });
    return button;
}

void TabbarView::btn1Click(const std::shared_ptr<Button>& button)
{
    if (!button)
        return;
    // m_currentBtn is empty until the first tap, although layoutBtn already shows the class news
    // tab as selected. That is why the loop below clears that button separately.
    if (button != m_currentBtn) {
        if (m_currentBtn)
            m_currentBtn->setSelected(false);
        m_currentBtn = button;
    }
    button->setSelected(true);
    platform::Log::write(std::to_string(button->tag()));
    for (const auto& row : kRows) {
        if (row.tag != button->tag())
            continue;
        button->setImage(named(row.selected), Control::Selected);
        if (row.tag != kClassNewsTag && m_classNewsButton)
            m_classNewsButton->setSelected(false);
        // Tag 103 gives index 2. Touching the current tab again is reported too.
        if (auto dele = m_dele.lock())
            dele->touchBtnAtIndex(row.tag - kClassNewsTag);
    }
}

}
