/*
 * Carries out text editing for a view: keys, pointer events and input-method text come in,
 * m_editing holds the text and selection, and m_history the states for undo. Typing, pasting,
 * deleting and commits pass through change, which applies the edit, reports it and records an undo
 * step; composition updates and undo itself go around it. m_changing marks an edit in progress,
 * while m_anchor, m_goalX and m_pressed carry selection state from one event to the next. Offsets
 * are UTF-16 units, but the strings are UTF-8, so positions are converted between the two.
 */
#include "platform/ui/TextEditor.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/CaretBlink.h"
#include "platform/ui/KeyboardText.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::ui {

namespace {

// UTF-16 offsets where characters start, and the end of the text.
std::vector<std::size_t> characterStops(const std::string& text)
{
    // For a, an emoji of two UTF-16 units and b, the stops are 0, 1, 3 and 4. The leading 0 makes
    // back() valid for empty text too.
    std::vector<std::size_t> stops{0};
    for (const auto& character : keyboardtext::characters(text))
        stops.push_back(stops.back() + utf16::length(character));
    return stops;
}

std::size_t stopBefore(const std::string& text, std::size_t offset)
{
    const auto stops = characterStops(text);
    // Finds the stop strictly before offset, even from inside a character: with stops 0, 1, 3 and
    // 4, offsets 2 and 3 both give 1.
    auto it = std::lower_bound(stops.begin(), stops.end(), offset);
    return it == stops.begin() ? 0 : *(it - 1);
}

std::size_t stopAfter(const std::string& text, std::size_t offset)
{
    const auto stops = characterStops(text);
    auto it = std::upper_bound(stops.begin(), stops.end(), offset);
    return it == stops.end() ? stops.back() : *it;
}

// The first kPasteLimit characters.
std::string withinPasteLimit(const std::string& text)
{
    std::size_t end = 0, count = 0;
    for (const auto& character : keyboardtext::characters(text)) {
        if (count++ == TextEditor::kPasteLimit)
            break;
        // Adds up bytes while the limit counts characters, so the cut can't fall inside one.
        end += character.size();
    }
    return text.substr(0, end);
}

// UTF-8 bytes of the form 10xxxxxx belong to a character begun earlier, so text must not be split
// in front of one.
bool continuesCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// The least replacement that turns `from` into `to`: the range of `from` (UTF-16) and its new text.
std::pair<Range, std::string> difference(const std::string& from, const std::string& to)
{
    std::size_t prefix = 0;
    while (prefix < from.size() && prefix < to.size() && from[prefix] == to[prefix])
        ++prefix;
    // Different characters can share leading bytes: é is C3 A9 and è is C3 A8, so the match ends
    // after one byte and has to go back to 0. Indexing at the string's size is allowed and yields
    // a null character.
    while (prefix > 0 && (continuesCharacter(from[prefix]) || continuesCharacter(to[prefix])))
        --prefix;
    std::size_t suffix = 0;
    // The suffix must not overlap the prefix. From aa to aaa the prefix takes both letters, the
    // suffix stays 0, and the result is an a inserted at 2.
    while (suffix < from.size() - prefix && suffix < to.size() - prefix
           && from[from.size() - 1 - suffix] == to[to.size() - 1 - suffix])
        ++suffix;
    while (suffix > 0 && continuesCharacter(from[from.size() - suffix]))
        --suffix;
    const std::string_view text(from);
    const Range range{utf16::length(text.substr(0, prefix)), utf16::length(text.substr(prefix, from.size() - prefix - suffix))};
    return {range, to.substr(prefix, to.size() - prefix - suffix)};
}

// Text inputs in the view's window that a parent can reach, in reading order (top to bottom,
// then left to right).
void collectEditors(const std::shared_ptr<View>& view, std::vector<View*>& editors)
{
    // A hidden, nearly transparent or non-interactive view takes its whole subtree out of the Tab
    // order.
    if (view->isHidden() || view->alpha() < 0.01 || !view->isUserInteractionEnabled())
        return;
    if (dynamic_cast<TextEditor*>(view.get())) {
        if (view->canBecomeFirstResponder())
            editors.push_back(view.get());
        return;
    }
    for (const auto& subview : view->subviews())
        collectEditors(subview, editors);
}

// Tab moves on in reading order, Shift+Tab back; each wraps around.
void focusNextEditor(View& from, bool backward)
{
    auto window = from.window();
    if (!window)
        return;
    // The screen in front keeps Tab to itself: an alert's field never hands focus to the screen it covers.
    std::shared_ptr<View> scope = window;
    if (auto front = window->topPresentedViewController())
        if (auto frontView = front->viewIfLoaded(); frontView && from.isDescendantOf(frontView.get()))
            scope = frontView;
    std::vector<View*> editors;
    collectEditors(scope, editors);
    // Converting to one coordinate space lets editors under different parents be compared. Only
    // equal tops count as the same line, and full ties keep their tree order.
    std::stable_sort(editors.begin(), editors.end(), [](View* a, View* b) {
        const Rect ra = a->convertRect(a->bounds(), nullptr);
        const Rect rb = b->convertRect(b->bounds(), nullptr);
        return ra.minY() != rb.minY() ? ra.minY() < rb.minY() : ra.minX() < rb.minX();
    });
    auto at = std::find(editors.begin(), editors.end(), &from);
    if (at == editors.end() || editors.size() < 2)
        return;
    if (backward) {
        (at == editors.begin() ? editors.back() : *(at - 1))->becomeFirstResponder();
        return;
    }
    ++at;
    (at == editors.end() ? editors.front() : *at)->becomeFirstResponder();
}

}

// Runs a user edit and records it as a single undo step; edit returns whether it went through.
// textDidChange comes before the texts are compared, so what a callback does to the text in
// response belongs to the same step. Nothing is recorded if the text ends up as it was or a
// composition is still open.
template <class Edit>
void TextEditor::change(Change kind, const std::string& typed, Edit&& edit)
{
    if (!acceptsTyping())
        return;
    ++m_changing;
    // A commit undoes to the text before its composition began.
    EditingHistory::State before = m_editing.markedRange() && m_beforeComposition ? *m_beforeComposition : state();
    if (edit())
        textDidChange();
    if (!m_editing.markedRange())
        m_beforeComposition.reset();
    if (text() != before.text && !m_editing.markedRange())
        m_history.changed(std::move(before), kind, typed);
    --m_changing;
}

KeyboardEditing::ShouldChange TextEditor::judge()
{
    return [this](Range range, const std::string& replacement) { return shouldChangeText(range, replacement); };
}

void TextEditor::insertText(const std::string& typed)
{
    const std::string text = withinPasteLimit(typed);
    // A key types one character; more at once are an input method's result, committed whole.
    const Change kind = keyboardtext::characters(text).size() > 1 ? Change::Composed : Change::Typing;
    change(kind, text, [&] { return m_editing.insert(text, judge()); });
}

// Only the address is kept, so a client has to unregister before it is destroyed. Registering
// twice has no further effect.
void TextEditor::registerClient(TextEditorClient& client)
{
    if (std::find(m_clients.begin(), m_clients.end(), &client) == m_clients.end())
        m_clients.push_back(&client);
}

void TextEditor::unregisterClient(TextEditorClient& client)
{
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), &client), m_clients.end());
}

void TextEditor::tellClients()
{
    // A client may unregister itself or another while it hears: those gone are skipped.
    const auto clients = m_clients;
    for (auto* client : clients) {
        if (std::find(m_clients.begin(), m_clients.end(), client) != m_clients.end())
            client->textEditorDidChange(*this);
    }
}

void TextEditor::paste(const std::string& pasted)
{
    const std::string text = withinPasteLimit(pasted);
    // An empty paste ends here and leaves the selection alone.
    if (!text.empty())
        change(Change::Other, {}, [&] { return m_editing.insert(text, judge()); });
}

void TextEditor::deleteBackward()
{
    // Backspace while composing edits the composition, which undo does not see.
    if (m_editing.markedRange()) {
        if (acceptsTyping() && m_editing.deleteBackward(judge()))
            textDidChange();
        return;
    }
    change(Change::Deleting, {}, [&] { return m_editing.deleteBackward(judge()); });
}

void TextEditor::deleteForward()
{
    if (m_editing.markedRange())
        return;
    Range range = selectedRange();
    // Without a selection the range grows to the next character stop. At the end of the text it
    // stays empty and nothing is deleted.
    if (range.length == 0)
        range.length = stopAfter(text(), range.location) - range.location;
    if (range.length > 0)
        change(Change::Deleting, {}, [&] { return m_editing.replace(range, "", judge()); });
}

void TextEditor::setMarkedText(const std::string& marked)
{
    if (!acceptsTyping())
        return;
    // Saved only as a composition begins; saving on each update would lose the text that undo has
    // to return to.
    if (!m_editing.markedRange())
        m_beforeComposition = state();
    if (m_editing.setMarked(marked))
        textDidChange();
    if (!m_editing.markedRange())
        m_beforeComposition.reset();
}

// The marked range is still set when change starts, so the undo step begins at the state saved by
// setMarkedText.
void TextEditor::commitMarkedText(const std::string& committed)
{
    change(Change::Composed, committed, [&] { return m_editing.commitMarked(committed, judge()); });
}

void TextEditor::setProgrammaticText(std::string text)
{
    m_editing.setText(std::move(text));
    m_beforeComposition.reset();
    // Set from outside an edit, the new text no longer fits the recorded states. During an edit,
    // as when a callback corrects what was typed, the history stays and change records the
    // corrected text.
    if (m_changing == 0)
        m_history.clear();
}

void TextEditor::select(Range range)
{
    m_editing.setSelectedRange(range);
    m_history.endRun();
    selectionDidMove();
}

void TextEditor::selectionDidMove()
{
    caretblink::restart(editorView());
    editorView().setNeedsDisplay();
}

// Replaces only the part that differs, through the same judge as typing, so undo and redo can be
// refused. The result says whether the text changed, and the callers advance the history only
// then.
bool TextEditor::restore(const EditingHistory::State& target)
{
    const std::string before = text();
    const auto [range, replacement] = difference(before, target.text);
    // Keeps a setProgrammaticText from a callback from clearing the history that target comes
    // from.
    ++m_changing;
    const bool changed = m_editing.replace(range, replacement, judge());
    if (changed && text() == target.text)
        m_editing.setSelectedRange(target.selection);
    if (changed)
        textDidChange();
    --m_changing;
    selectionDidMove();
    return text() != before;
}

void TextEditor::undo()
{
    const EditingHistory::State* target = m_history.undoTarget();
    if (!target || !acceptsTyping() || m_editing.markedRange())
        return;
    // Must be taken before restore changes the text, as redo uses it to come back.
    EditingHistory::State current = state();
    if (restore(*target))
        m_history.undone(std::move(current));
}

void TextEditor::redo()
{
    const EditingHistory::State* target = m_history.redoTarget();
    if (!target || !acceptsTyping() || m_editing.markedRange())
        return;
    EditingHistory::State current = state();
    if (restore(*target))
        m_history.redone(std::move(current));
}

void TextEditor::copy()
{
    const Range selection = selectedRange();
    if (isSecure() || selection.length == 0)
        return;
    Pasteboard::generalPasteboard().setString(utf16::substring(text(), selection));
}

void TextEditor::cut()
{
    const Range selection = selectedRange();
    if (isSecure() || selection.length == 0 || m_editing.markedRange())
        return;
    // Comes before the replacement, while the selected text is still there to copy.
    copy();
    change(Change::Other, {}, [&] { return m_editing.replace(selection, "", judge()); });
}

void TextEditor::moveCaret(std::size_t to)
{
    m_anchor.reset();
    select({to, 0});
}

// The anchor is the end that stays put. A stored one counts only while the selection is still the
// one it was made with; otherwise the direction chooses it. From a caret at 5, Shift+Left gives
// anchor 5 and the range 4 to 5, and Shift+Right then returns to an empty range at 5.
void TextEditor::extendSelection(std::size_t to, bool towardStart)
{
    const Range selection = selectedRange();
    const std::size_t anchor = m_anchor && m_anchor->made == selection ? m_anchor->at
                             : towardStart                             ? selection.end()
                                                                       : selection.location;
    const Range made{std::min(anchor, to), to > anchor ? to - anchor : anchor - to};
    select(made);
    m_anchor = Anchor{anchor, selectedRange()};
}

// Gives the end opposite the anchor, where the next Shift move starts. Without a matching anchor
// it is the end on the side of the movement.
std::size_t TextEditor::movingEnd(bool towardStart) const
{
    const Range selection = selectedRange();
    if (m_anchor && m_anchor->made == selection)
        return m_anchor->at == selection.location ? selection.end() : selection.location;
    return towardStart ? selection.location : selection.end();
}

// The caret on the line above or below, nearest where Up and Down began; the text's start (or
// end) from its first (or last) line.
std::size_t TextEditor::lineBeside(std::size_t from, bool above)
{
    const Rect caret = caretRect(from);
    const double x = m_goalX.value_or(caret.x());
    // Aims half a caret height into the neighbouring line: for a caret at y 20 and 20 high, that
    // is 10 above or 50 below. A hit that lands on the same line again means there is no line
    // beyond.
    const double y = above ? caret.minY() - caret.height() / 2 : caret.maxY() + caret.height() / 2;
    const std::size_t to = caretOffsetAt({x, y});
    m_goalX = x;
    if (caretRect(to).y() == caret.y())
        return above ? 0 : m_editing.length();
    return to;
}

// Returns whether the key was used, so Alt combinations and unknown keys are left to the caller.
bool TextEditor::editKey(const KeyPress& key)
{
    if (key.alt())
        return false;
    // Up and Down keep their column only while they follow each other.
    const std::optional<double> goalX = std::exchange(m_goalX, std::nullopt);
    const std::size_t length = m_editing.length();
    const Range selection = selectedRange();
    const bool shift = key.shift();
    const auto moveOrExtend = [&](std::size_t to, bool towardStart) {
        if (shift)
            extendSelection(to, towardStart);
        else
            moveCaret(to);
    };
    if (key.control()) {
        switch (key.key) {
        case 'a':
            m_anchor.reset();
            select({0, length});
            return true;
        case 'c': copy(); return true;
        case 'x': cut(); return true;
        case 'v':
            if (auto pasted = Pasteboard::generalPasteboard().string())
                paste(*pasted);
            return true;
        case 'z':
            if (shift)
                redo();
            else
                undo();
            return true;
        case KeyPress::kHome: moveOrExtend(0, true); return true;
        case KeyPress::kEnd: moveOrExtend(length, false); return true;
        default: return false;
        }
    }
    switch (key.key) {
    case KeyPress::kBackspace:
        deleteBackward();
        return true;
    case KeyPress::kDelete:
        deleteForward();
        return true;
    case KeyPress::kLeft:
        // Without Shift, a selection collapses to its start instead of moving by a character;
        // Right collapses it to its end.
        if (shift)
            extendSelection(stopBefore(text(), movingEnd(true)), true);
        else
            moveCaret(selection.length ? selection.location : stopBefore(text(), selection.location));
        return true;
    case KeyPress::kRight:
        if (shift)
            extendSelection(stopAfter(text(), movingEnd(false)), false);
        else
            moveCaret(selection.length ? selection.end() : stopAfter(text(), selection.location));
        return true;
    case KeyPress::kUp:
    case KeyPress::kDown: {
        const bool above = key.key == KeyPress::kUp;
        // Puts back the column cleared on entry, so passing through a short line doesn't lose the
        // original x.
        m_goalX = goalX;
        moveOrExtend(lineBeside(movingEnd(above), above), above);
        return true;
    }
    case KeyPress::kHome:
        moveOrExtend(lineAround(movingEnd(true)).location, true);
        return true;
    case KeyPress::kEnd:
        moveOrExtend(lineAround(movingEnd(false)).end(), false);
        return true;
    case KeyPress::kReturn:
        returnKey();
        return true;
    case KeyPress::kTab:
        // Tab counts as used even when there is no other editor to go to.
        focusNextEditor(editorView(), shift);
        return true;
    default:
        return false;
    }
}

// Two clicks take a word and three the whole text. In a secure field two already take everything,
// so word breaks don't show. The pressed range is kept for pointerDragged to grow from.
void TextEditor::pointerPressed(std::size_t offset, int clicks)
{
    Range pressed{offset, 0};
    if (clicks >= 3 || (clicks == 2 && isSecure()))
        pressed = {0, m_editing.length()};
    else if (clicks == 2)
        pressed = keyboardtext::wordAround(text(), offset);
    m_pressed = pressed;
    m_anchor.reset();
    m_goalX.reset();
    select(pressed);
}

void TextEditor::pointerDragged(std::size_t offset)
{
    if (!m_pressed)
        return;
    // Growing from the pressed range rather than the current selection lets a drag back shrink it
    // again, but never below what was pressed. With a word from 4 to 9, a drag to 2 selects 2 to 9
    // with anchor 9, and one to 12 selects 4 to 12 with anchor 4.
    const Range pressed = *m_pressed;
    const std::size_t anchor = offset < pressed.location ? pressed.end() : pressed.location;
    const std::size_t start = std::min(pressed.location, offset);
    const std::size_t end = std::max(pressed.end(), offset);
    select({start, end - start});
    m_anchor = Anchor{anchor, selectedRange()};
}

}
