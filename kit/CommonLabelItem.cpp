/*
 * Keeps a row's text in step with the user default under its title: setTitle reads the stored
 * text, setText writes it. The factory sets the text last, because a text set before any title
 * stays in memory only.
 */
#include "kit/CommonLabelItem.h"

#include "core/util/Helpers.h"

namespace vq {

std::shared_ptr<CommonLabelItem> CommonLabelItem::itemWithTitle(std::optional<std::string> title, std::optional<std::string> icon,
                                                                std::optional<std::string> text)
{
    auto item = CommonItem::itemWithTitle<CommonLabelItem>(std::move(title), std::move(icon));
    item->setText(std::move(text));
    return item;
}

void CommonLabelItem::setTitle(std::optional<std::string> title)
{
    CommonItem::setTitle(std::move(title));
    m_text.reset();
    if (!this->title())
        return;
    // A stored value of another type is passed over, so the row then has no text.
    if (auto stored = userDefaultForKey(*this->title()); stored && stored->isText())
        m_text = stored->asText();
}

void CommonLabelItem::setText(std::optional<std::string> text)
{
    m_text = std::move(text);
    if (!title())
        return;
    saveUserDefault(m_text ? platform::Value(*m_text) : platform::Value(), *title());
}

}
