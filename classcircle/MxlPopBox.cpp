/*
 * Builds the category pop-up and handles its taps. initWithNibname creates the box and has
 * buildEntries stack the five buttons. A tap on one reaches PopClike, which moves the selection
 * and then tells the delegate.
 */
#include "classcircle/MxlPopBox.h"

#include "classcircle/Keys.h"
#include "classcircle/MomentScreen.h"
#include "kit/ColorHex.h"

namespace vq {

using platform::ui::Button;

std::shared_ptr<MxlPopBox> MxlPopBox::initWithNibname(const std::string&)
{
    auto box = std::make_shared<MxlPopBox>();
    // The entries are built after make_shared, not in a constructor, because buildEntries uses
    // weak_from_this, which is empty until a shared_ptr owns the box.
    box->buildEntries();
    // The box is centred, at x 85 on a screen 320 wide. Its height of 200 is exactly five entries
    // of 40, so another entry needs a taller box.
    box->setFrame({(MomentScreen::width() - 150) / 2, 70, 150, 200});
    box->setBorderWidth(1);
    box->setCornerRadius(8);
    box->setBorderColor(colorWithHexString("dcdcdc").value_or(platform::Color::gray(0.86)));
    return box;
}

void MxlPopBox::buildEntries()
{
    setBackgroundColor(platform::Color::white());
    setClipsToBounds(true);
    // Each row joins the field that will hold the button to its tag and title; the row order is
    // the order on screen.
    const std::pair<std::shared_ptr<Button>*, std::pair<long, const char*>> entries[] = {
        {&checkAll, {kAllTag, kTitleClassCircle}}, {&classNewsBUtton, {kMomentsTag, kTitleMoments}},
        {&notifyButton, {kNoticesTag, kTitleNotices}}, {&teachPlanButton, {kCoursePlansTag, kTitleCoursePlans}},
        {&cookButton, {kMenusTag, kTitleMenus}}};
    double y = 0;
    // The box owns its buttons, so a strong pointer in their handlers would keep the box alive
    // forever.
    std::weak_ptr<platform::ui::View> weak = weak_from_this();
    for (const auto& [slot, entry] : entries) {
        auto button = Button::make({0, y, 150, 40});
        button->setTag(entry.first);
        button->setTitle(std::string(entry.second));
        button->titleLabel()->setFont(platform::Font::systemFont(15));
        button->setTitleColor(platform::Color::gray(0.2));
        button->setTitleColor(colorWithHexString("de8158").value_or(platform::Color::black()), Button::Highlighted);
        button->setTitleColor(colorWithHexString("de8158").value_or(platform::Color::black()), Button::Selected);
        button->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control& sender) {
            auto self = std::static_pointer_cast<MxlPopBox>(weak.lock());
            if (auto* entryButton = dynamic_cast<Button*>(&sender); self && entryButton)
                self->PopClike(*entryButton);
        });
        addSubview(button);
        *slot = button;
        y += 40;
    }
}

void MxlPopBox::PopClike(Button& entry)
{
    // A second tap on the current entry skips the switch, but is still reported to the delegate
    // below.
    if (currentBtn.get() != &entry) {
        if (currentBtn)
            currentBtn->setSelected(false);
        // The entry arrives as a reference, so this search finds the shared pointer that owns it.
        for (const auto& button : {classNewsBUtton, notifyButton, teachPlanButton, cookButton, checkAll})
            if (button.get() == &entry)
                currentBtn = button;
    }
    entry.setSelected(true);
    // The moments entry is cleared here by itself, which also covers a selection set from outside
    // without currentBtn.
    if (entry.tag() != kMomentsTag)
        classNewsBUtton->setSelected(false);
    // The delegate is told last, so it already sees the new selection.
    if (auto delegate = mxlPopDelegate())
        delegate->MxlPopClike(entry);
}

}
