/*
 * Edits a UTF-8 text at positions counted in UTF-16 units. Each edit picks its range, asks the
 * delegate if the change is a committed one, and ends in the private replace(), which rebuilds the
 * text, its length and the caret together. Only that method and setText() assign m_text, which
 * keeps m_length in step with it.
 */
#include "platform/ui/KeyboardEditing.h"

#include "platform/foundation/Utf16.h"

#include <algorithm>

namespace platform::ui {

void KeyboardEditing::setText(std::string text)
{
    ++m_sets;
    m_text = std::move(text);
    m_length = utf16::length(m_text);
    m_selection = {m_length, 0};
    m_marked.reset();
}

void KeyboardEditing::setSelectedRange(Range range)
{
    // With a length of 5, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}. Clamping the location
    // first keeps the subtraction from wrapping.
    const std::size_t location = std::min(range.location, m_length);
    m_selection = {location, std::min(range.length, m_length - location)};
}

bool KeyboardEditing::insert(const std::string& text, const ShouldChange& shouldChange)
{
    // A composition, if there is one, is what gets replaced, not the selection.
    const Range range = m_marked.value_or(m_selection);
    if (shouldChange && !shouldChange(range, text))
        return false;
    m_marked.reset();
    return replace(range, text);
}

bool KeyboardEditing::replace(Range range, const std::string& text, const ShouldChange& shouldChange)
{
    if (shouldChange && !shouldChange(range, text))
        return false;
    return replace(range, text);
}

bool KeyboardEditing::deleteBackward(const ShouldChange& shouldChange)
{
    if (m_marked) {
        // Backspace while composing edits the composition, not the text.
        const std::string marked = utf16::substring(m_text, *m_marked);
        // The range is relative to the composition: with "nih" marked, {2, 1} is cut and "ni" is
        // marked in its place. Removing the last character ends the composition.
        const Range last = keyboardtext::characterBefore(marked, utf16::length(marked));
        return setMarked(keyboardtext::replaced(marked, last, "").value_or(""));
    }
    Range range = m_selection;
    if (range.length == 0)
        range = keyboardtext::characterBefore(m_text, range.location);
    // Still empty: the caret is at the start, with nothing before it.
    if (range.length == 0)
        return false;
    if (shouldChange && !shouldChange(range, ""))
        return false;
    return replace(range, "");
}

bool KeyboardEditing::setMarked(const std::string& text)
{
    const Range range = m_marked.value_or(m_selection);
    if (!replace(range, text))
        return false;
    // "ni" composed at 4 marks {4, 2}; an empty text leaves no mark.
    const std::size_t length = utf16::length(text);
    if (length == 0)
        m_marked.reset();
    else
        m_marked = Range{range.location, length};
    return true;
}

bool KeyboardEditing::commitMarked(const std::string& text, const ShouldChange& shouldChange)
{
    if (!m_marked)
        return insert(text, shouldChange);
    const Range range = *m_marked;
    m_marked.reset();
    // A changed count after the delegate returns shows that it called setText() meanwhile.
    const std::uint64_t sets = m_sets;
    if (shouldChange && !shouldChange(range, text)) {
        // A delegate that put a text of its own in place (cut to its limit) has the last word.
        if (m_sets != sets)
            return false;
        // The composition already sits in m_text, so refusing it means taking it out.
        return replace(range, "");
    }
    return replace(range, text);
}

bool KeyboardEditing::replace(Range range, const std::string& replacement)
{
    auto next = keyboardtext::replaced(m_text, range, replacement);
    // Nothing put in place of nothing is no change, and neither is a range that replaced()
    // rejects; text and caret stay as they were.
    if (!next || (range.length == 0 && replacement.empty()))
        return false;
    m_text = std::move(*next);
    m_length = utf16::length(m_text);
    m_selection = {range.location + utf16::length(replacement), 0};
    return true;
}

}
