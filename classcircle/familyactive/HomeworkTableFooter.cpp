/*
 * Builds a picture above one line of centred text, for a table that has nothing to list. The
 * factories create both subviews, and layoutSubviews places them from the current width, so an
 * instance has to come from a factory before it is laid out.
 */
#include "classcircle/familyactive/HomeworkTableFooter.h"

#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/Keys.h"
#include "platform/graphics/Screen.h"
#include "kit/ImageNamed.h"

namespace vq {

std::shared_ptr<HomeworkTableFooter> HomeworkTableFooter::homeworkTableFooter()
{
    return withText(kTextNoHomework);
}

std::shared_ptr<HomeworkTableFooter> HomeworkTableFooter::withText(const std::string& text)
{
    auto footer = std::make_shared<HomeworkTableFooter>();
    footer->setFrame({0, 0, platform::Screen::main().size().width, kHeight});
    footer->setBackgroundColor(familyColor(kColorBackground));
    footer->m_imageView = platform::ui::ImageView::make(imageWithName(std::string(kImageEmpty)));
    footer->m_imageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    footer->m_label = familyLabel(15, kColorEmptyText, text);
    footer->m_label->setTextAlignment(platform::TextAlignment::Center);
    footer->addSubview(footer->m_imageView);
    footer->addSubview(footer->m_label);
    return footer;
}

void HomeworkTableFooter::layoutSubviews()
{
    const double width = bounds().width();
    // At a width of 320 the picture starts at x = 120 and ends at y = 105, ten points above the
    // text.
    m_imageView->setFrame({(width - 80) / 2, 25, 80, 80});
    m_label->setFrame({15, 115, width - 30, 22});
}

}
