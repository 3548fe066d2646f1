#pragma once

#include "platform/ui/KeyboardText.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::ui {

// The editable text behind a text input: the text, the selection and the marked (uncommitted)
// range, all in UTF-16 units. Committed changes pass a delegate check first; each operation
// answers whether the text changed, so the input knows to send its editing-changed events.
class KeyboardEditing {
public:
    using ShouldChange = std::function<bool(Range range, const std::string& replacement)>;

    const std::string& text() const { return m_text; }
    // A programmatic set: no delegate, caret to the end, composition dropped.
    void setText(std::string text);
    std::size_t length() const { return m_length; }

    Range selectedRange() const { return m_selection; }
    void setSelectedRange(Range range);
    std::optional<Range> markedRange() const { return m_marked; }

    bool insert(const std::string& text, const ShouldChange& shouldChange);
    // Replaces the range with `text` as a committed change.
    bool replace(Range range, const std::string& text, const ShouldChange& shouldChange);
    bool deleteBackward(const ShouldChange& shouldChange);
    // Puts `text` in place of the current composition (or the selection) as marked text.
    bool setMarked(const std::string& text);
    // Replaces the composition with `text` as a committed change. Refused: the composition goes.
    bool commitMarked(const std::string& text, const ShouldChange& shouldChange);
    // Keeps the composition as typed (the input is losing focus).
    void unmark() { m_marked.reset(); }

private:
    bool replace(Range range, const std::string& replacement);

    std::string m_text;
    std::size_t m_length = 0;
    Range m_selection;
    std::optional<Range> m_marked;
    std::uint64_t m_sets = 0;  // programmatic sets, which a delegate may make while it judges a change
};

}
