#include "kit/EmotionTextView.h"

#include "platform/foundation/Utf16.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PangoUnits.h"
#include "platform/graphics/TextLayout.h"
#include "kit/ImageNamed.h"
#include "kit/StringExtension.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace vq {

namespace {

using platform::fromPango;
using platform::kObjectReplacement;
using platform::kObjectReplacementUtf8;
using platform::toPango;

// A picture sits this far below the baseline.
constexpr double kPictureDrop = 4;

std::size_t countPictures(std::u16string_view text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), kObjectReplacement));
}

}

std::shared_ptr<EmotionTextView> EmotionTextView::make(const platform::Rect& frame)
{
    return std::make_shared<EmotionTextView>(frame);
}

EmotionTextView::EmotionTextView(const platform::Rect& frame) : CustomTextView(frame)
{
}

void EmotionTextView::insertEmtion(const Emotion& emotion)
{
    if (emotion.isCharacter())
        insertText(emojiWithStringCode(*emotion.code));
    else if (emotion.isPicture())
        insertAttachment(emotion);
}

void EmotionTextView::insertAttachment(const Emotion& emotion)
{
    sync();
    const std::u16string units = platform::utf16::fromUtf8(text());
    const platform::Range selected = selectedRange();
    const std::size_t start = std::min(selected.location, units.size());
    const std::size_t end = std::min(selected.end(), units.size());
    const std::u16string_view all(units);
    const std::size_t index = countPictures(all.substr(0, start));
    const std::size_t removed = countPictures(all.substr(start, end - start));
    m_attachments.erase(m_attachments.begin() + static_cast<std::ptrdiff_t>(index),
                        m_attachments.begin() + static_cast<std::ptrdiff_t>(index + removed));
    m_attachments.insert(m_attachments.begin() + static_cast<std::ptrdiff_t>(index), emotion);

    std::u16string changed = units.substr(0, start);
    changed += kObjectReplacement;
    changed += units.substr(end);
    setText(platform::utf16::toUtf8(changed));
    setSelectedRange({start + 1, 0});
    m_lastText = text();
    setNeedsDisplay();
}

void EmotionTextView::sync()
{
    const std::string& current = text();
    if (current == m_lastText)
        return;
    const std::u16string before = platform::utf16::fromUtf8(m_lastText);
    const std::u16string after = platform::utf16::fromUtf8(current);
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::u16string_view old(before);
    const std::u16string_view now(after);
    const std::size_t index = std::min(countPictures(old.substr(0, prefix)), m_attachments.size());
    const std::size_t removed = std::min(countPictures(old.substr(prefix, before.size() - prefix - suffix)),
                                         m_attachments.size() - index);
    const std::size_t added = countPictures(now.substr(prefix, after.size() - prefix - suffix));
    auto at = m_attachments.erase(m_attachments.begin() + static_cast<std::ptrdiff_t>(index),
                                  m_attachments.begin() + static_cast<std::ptrdiff_t>(index + removed));
    // A typed replacement character carries no picture.
    m_attachments.insert(at, added, std::nullopt);
    m_lastText = current;
}

const std::vector<std::optional<Emotion>>& EmotionTextView::attachments()
{
    sync();
    return m_attachments;
}

std::string EmotionTextView::fullText()
{
    sync();
    const std::string& shown = text();
    std::string full;
    std::size_t picture = 0;
    std::size_t from = 0;
    for (std::size_t at = shown.find(kObjectReplacementUtf8); at != std::string::npos;
         at = shown.find(kObjectReplacementUtf8, at + 3)) {
        full.append(shown, from, at - from);
        const auto& emotion = picture < m_attachments.size() ? m_attachments[picture] : std::nullopt;
        ++picture;
        full += emotion ? emotion->chs.value_or("") : kObjectReplacementUtf8;
        from = at + 3;
    }
    full.append(shown, from);
    return full;
}

void EmotionTextView::insertText(const std::string& typed)
{
    CustomTextView::insertText(typed);
    sync();
}

void EmotionTextView::deleteBackward()
{
    CustomTextView::deleteBackward();
    sync();
}

void EmotionTextView::setMarkedText(const std::string& marked)
{
    CustomTextView::setMarkedText(marked);
    sync();
    setNeedsDisplay();
}

void EmotionTextView::commitMarkedText(const std::string& committed)
{
    CustomTextView::commitMarkedText(committed);
    sync();
}

PangoLayout* EmotionTextView::layout(double width) const
{
    const std::string& shown = text();
    PangoLayout* laidOut = platform::TextLayout::bareLayout(shown, font());
    pango_layout_set_width(laidOut, static_cast<int>(std::ceil(width * PANGO_SCALE)));
    pango_layout_set_wrap(laidOut, PANGO_WRAP_WORD_CHAR);

    const double side = font().lineHeight();
    PangoRectangle box{0, -toPango(side - kPictureDrop), toPango(side), toPango(side)};
    PangoAttrList* attributes = pango_attr_list_new();
    std::size_t picture = 0;
    for (std::size_t byte = shown.find(kObjectReplacementUtf8); byte != std::string::npos; byte = shown.find(kObjectReplacementUtf8, byte + 3)) {
        if (picture < m_attachments.size() && m_attachments[picture]) {
            PangoAttribute* shape = pango_attr_shape_new(&box, &box);
            shape->start_index = static_cast<guint>(byte);
            shape->end_index = static_cast<guint>(byte + 3);
            pango_attr_list_insert(attributes, shape);
        }
        ++picture;
    }
    pango_layout_set_attributes(laidOut, attributes);
    pango_attr_list_unref(attributes);
    return laidOut;
}

void EmotionTextView::draw(platform::GraphicsContext& context, const platform::Rect& rect)
{
    sync();
    if (!hasText()) {
        CustomTextView::draw(context, rect);
        return;
    }
    const auto inset = textContainerInset();
    const platform::Point origin{inset.left, inset.top};
    PangoLayout* laidOut = layout(std::max(0.0, bounds().width() - inset.left - inset.right));
    cairo_t* cr = context.cairo();
    context.save();
    const auto colour = textColor();
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
    cairo_move_to(cr, origin.x, origin.y);
    pango_cairo_show_layout(cr, laidOut);

    const std::string& shown = text();
    const double side = font().lineHeight();
    std::size_t picture = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(laidOut);
    do {
        if (pango_layout_iter_get_index(iter) < 0)
            continue;
        const auto byte = static_cast<std::size_t>(pango_layout_iter_get_index(iter));
        if (shown.compare(byte, 3, kObjectReplacementUtf8) != 0)
            continue;
        PangoRectangle logical;
        pango_layout_iter_get_char_extents(iter, &logical);
        const double baseline = fromPango(pango_layout_iter_get_baseline(iter));
        const auto& emotion = picture < m_attachments.size() ? m_attachments[picture] : std::nullopt;
        ++picture;
        if (emotion)
            context.drawImage(*imageWithName(emotion->png),
                {origin.x + fromPango(logical.x), origin.y + baseline - (side - kPictureDrop), side, side});
    } while (pango_layout_iter_next_char(iter));
    pango_layout_iter_free(iter);
    g_object_unref(laidOut);
    context.restore();
}

}
