/*
 * Builds a placeholder page from a picture, two grey labels and a button, and stacks them from top
 * to bottom. The constructor only creates and styles the children; make then adds them and
 * connects the button, which needs a weak pointer and so a view already owned by a shared_ptr. A
 * tap runs through loadClick to the caller's loadBtnClick. layoutSubviews derives each frame below
 * the picture from the one above it.
 */
#include "kit/CostomErrorView.h"

#include "platform/graphics/Screen.h"
#include "platform/graphics/TextMeasure.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"
#include "kit/StringExtension.h"

namespace vq {

namespace {

std::shared_ptr<platform::ui::Label> makeLabel(const std::string& text)
{
    auto label = platform::ui::Label::make(text, platform::Font::systemFont(15));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(*colorWithHexString("#AAAAAA"));
    return label;
}

}

// The label shows the same empty string for an absent and an empty detail, so the flag records the
// difference that layoutSubviews needs later.
CostomErrorView::CostomErrorView(const platform::Rect& frame, std::string title,
                                 std::optional<std::string> detalTitle, std::string btnTitle)
    : View(frame)
    , m_imageView(platform::ui::ImageView::make(imageWithName("placeholder_max")))
    , m_titleLabel(makeLabel(title))
    , m_detalTitle(makeLabel(detalTitle.value_or("")))
    , m_loadBtn(platform::ui::Button::make())
    , m_detailIsEmptyText(detalTitle && detalTitle->empty())
{
    m_detalTitle->setContentMode(platform::ui::ContentMode::Center);
    m_loadBtn->setCornerRadius(5);
    m_loadBtn->setClipsToBounds(true);
    m_loadBtn->setTitleColor(*colorWithHexString("#FFFFFF"));
    m_loadBtn->setTitle(std::move(btnTitle));
    m_loadBtn->setBackgroundColor(*colorWithHexString("#9dbf9a"));
    setBackgroundColor(*colorWithHexString("#FFFFFF"));
}

std::shared_ptr<CostomErrorView> CostomErrorView::make(const platform::Rect& frame, std::string title,
                                                       std::optional<std::string> detalTitle, std::string btnTitle)
{
    auto view = std::make_shared<CostomErrorView>(frame, std::move(title), std::move(detalTitle), std::move(btnTitle));
    view->addSubview(view->m_imageView);
    view->addSubview(view->m_titleLabel);
    view->addSubview(view->m_detalTitle);
    view->addSubview(view->m_loadBtn);
    // The view owns the button and the button holds this handler; a strong pointer here would form
    // a cycle that keeps both alive.
    std::weak_ptr<CostomErrorView> weak = view;
    view->m_loadBtn->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->loadClick();
    });
    return view;
}

void CostomErrorView::setText(std::string text)
{
    m_titleLabel->setText(std::move(text));
}

void CostomErrorView::loadClick()
{
    // Without a callback the tap does nothing; calling an empty std::function would throw.
    if (loadBtnClick)
        loadBtnClick();
}

void CostomErrorView::layoutSubviews()
{
    View::layoutSubviews();
    const double width = platform::Screen::main().size().width;

    // On a screen 375 wide the picture sits at x 157.5 from y 300 to 372, the title runs from 382
    // to 412 and the detail line from 422 to 452.
    const platform::Rect picture{(width - 60) / 2, width > 320 ? 300.0 : 200.0, 60, 72};
    m_imageView->setFrame(picture);
    const platform::Rect title{0, picture.y() + picture.height() + 10, width, 30};
    m_titleLabel->setFrame(title);
    const platform::Rect detail{0, title.y() + title.height() + 10, width, 30};
    m_detalTitle->setFrame(detail);

    const auto unlimited = platform::TextMeasure::kUnlimited;
    const auto text = textSizeWithFont(m_loadBtn->currentTitle(), platform::Font::systemFont(15), {unlimited, unlimited});
    // Twice the text's size in both directions: a text of 60 by 18 gives a button of 120 by 36.
    const platform::Size button{text.width * 2, text.height * 2};
    // In the example above the button starts at 462, or at 422 when the detail is an empty text.
    const double above = m_detailIsEmptyText ? title.y() + title.height() : detail.y() + detail.height();
    m_loadBtn->setFrame({(width - button.width) / 2, above + 10, button.width, button.height});
}

}
