/*
 * Carries out editing keys and pastes on the focused text field or text view. Each call takes a
 * fresh snapshot of the input through focusedText(), works out a new range or edit from it, and
 * applies it to the live control. Offsets are UTF-16 units, and steps to the left or right go by
 * whole characters. Selections made with shift share one static anchor, which holds only while the
 * same input still has the range that was last made.
 */
#include "platform/display/TextEditingKeys.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/CaretBlink.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardText.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <vector>

namespace platform::display {

namespace {

// The text, selection and secrecy of the focused input, whichever kind it is.
struct FocusedText {
    ui::KeyboardInput* input = nullptr;
    ui::View* view = nullptr;
    std::string text;
    Range selection;
    bool secure = false;

    // Changes the live control only; `selection` in this snapshot keeps the old range. Restarting
    // the blink and redrawing make the caret follow the key at once.
    void select(Range range) const
    {
        if (auto* field = dynamic_cast<ui::TextField*>(view))
            field->setSelectedRange(range);
        else if (auto* textView = dynamic_cast<ui::TextView*>(view))
            textView->setSelectedRange(range);
        ui::caretblink::restart(*view);
        view->setNeedsDisplay();
    }
};

FocusedText focusedText()
{
    FocusedText focused;
    focused.input = ui::Keyboard::shared().input();
    if (auto* field = dynamic_cast<ui::TextField*>(focused.input)) {
        focused.view = field;
        focused.text = field->text();
        focused.selection = field->selectedRange();
        focused.secure = field->isSecureTextEntry();
    } else if (auto* textView = dynamic_cast<ui::TextView*>(focused.input)) {
        focused.view = textView;
        focused.text = textView->text();
        focused.selection = textView->selectedRange();
    } else {
        // An input of another kind is treated as no focus, so a set `input` means `view` is set
        // too.
        focused.input = nullptr;
    }
    return focused;
}

// UTF-16 offsets where characters start, and the end of the text.
std::vector<std::size_t> characterStops(const std::string& text)
{
    // For a letter, an emoji of two units and a letter the stops are 0, 1, 3, 4. The leading 0
    // means the list is never empty, which stopAfter() needs for back().
    std::vector<std::size_t> stops{0};
    for (const auto& character : ui::keyboardtext::characters(text))
        stops.push_back(stops.back() + utf16::length(character));
    return stops;
}

std::size_t stopBefore(const std::vector<std::size_t>& stops, std::size_t offset)
{
    // Finds the last stop strictly below the offset. With stops 0, 1, 3, 4, both 3 and 2 give 1,
    // so an offset inside a character goes to its start; 0 stays 0.
    auto it = std::lower_bound(stops.begin(), stops.end(), offset);
    return it == stops.begin() ? 0 : *(it - 1);
}

std::size_t stopAfter(const std::vector<std::size_t>& stops, std::size_t offset)
{
    // Finds the first stop strictly above the offset: 1 gives 3 with the same stops, and the end,
    // 4, stays 4.
    auto it = std::upper_bound(stops.begin(), stops.end(), offset);
    return it == stops.end() ? stops.back() : *it;
}

// Where a selection made with the shift keys started, so the next one extends from there.
struct SelectionAnchor {
    // Compared by address and never dereferenced, so it may outlive the input it names.
    const ui::KeyboardInput* input = nullptr;
    // The range last set with shift. If the control's selection differs, something else moved it
    // and the anchor no longer applies.
    Range made;
    std::size_t at = 0;
};

SelectionAnchor& selectionAnchor()
{
    static SelectionAnchor anchor;
    return anchor;
}

// Moves the caret's end of the selection to `to`, keeping the anchor; `towardStart` says which
// end is the caret's when the selection was not made with the shift keys.
void extendSelection(const FocusedText& focused, std::size_t to, bool towardStart)
{
    auto& anchor = selectionAnchor();
    const Range selection = focused.selection;
    // A stale anchor is replaced by the end opposite to the movement: for a selection from 2 to 5,
    // extending to the start anchors at 5 and selects 0 to 5.
    if (anchor.input != focused.input || anchor.made != selection)
        anchor.at = towardStart ? selection.end() : selection.location;
    anchor.input = focused.input;
    // The anchor may lie on either side of `to`, so the range is built from the smaller offset and
    // the distance. From a caret at 3, two steps left in plain letters give {2, 1} and then {1,
    // 2}; a step right shrinks it back to {2, 1}.
    anchor.made = {std::min(anchor.at, to), to > anchor.at ? to - anchor.at : anchor.at - to};
    focused.select(anchor.made);
}

// The caret's end of the selection: the one that is not the anchor.
std::size_t movingEnd(const FocusedText& focused, bool towardStart)
{
    const auto& anchor = selectionAnchor();
    const Range selection = focused.selection;
    if (anchor.input == focused.input && anchor.made == selection)
        return anchor.at == selection.location ? selection.end() : selection.location;
    // With no valid anchor the direction of the key picks the end, matching the choice in
    // extendSelection().
    return towardStart ? selection.location : selection.end();
}

void copySelection(const FocusedText& focused)
{
    // A secure field's text never reaches the pasteboard from here, and an empty selection leaves
    // the earlier contents in place.
    if (focused.secure || focused.selection.length == 0)
        return;
    ui::Pasteboard::generalPasteboard().setString(utf16::substring(focused.text, focused.selection));
}

// Text inputs in the key window in reading order (top to bottom, then left to right).
void collectInputs(const std::shared_ptr<ui::View>& view, std::vector<ui::View*>& inputs)
{
    if (view->isHidden() || view->alpha() < 0.01 || !view->isUserInteractionEnabled())
        return;
    if (dynamic_cast<ui::TextField*>(view.get()) || dynamic_cast<ui::TextView*>(view.get())) {
        if (view->canBecomeFirstResponder())
            inputs.push_back(view.get());
        // A text input's own subviews are not searched, whether or not it can take focus.
        return;
    }
    for (const auto& subview : view->subviews())
        collectInputs(subview, inputs);
}

void focusNextInput(const FocusedText& focused)
{
    auto window = focused.view->window();
    if (!window)
        return;
    std::vector<ui::View*> inputs;
    collectInputs(window, inputs);
    std::stable_sort(inputs.begin(), inputs.end(), [](ui::View* a, ui::View* b) {
        // Window coordinates make inputs from different containers comparable; equal positions
        // keep their tree order.
        const Rect ra = a->convertRect(a->bounds(), nullptr);
        const Rect rb = b->convertRect(b->bounds(), nullptr);
        return ra.minY() != rb.minY() ? ra.minY() < rb.minY() : ra.minX() < rb.minX();
    });
    auto at = std::find(inputs.begin(), inputs.end(), focused.view);
    // Focus stays put if the current input was not collected, for instance because an ancestor is
    // hidden, or if it is the only one.
    if (at == inputs.end() || inputs.size() < 2)
        return;
    // Past the last input the focus wraps round to the first.
    ++at;
    (at == inputs.end() ? inputs.front() : *at)->becomeFirstResponder();
}

}

// True means an input was there to take the key, even if nothing changed, as with Left at the
// start of the text.
bool pressEditKey(EditKey key)
{
    const FocusedText focused = focusedText();
    if (!focused.input)
        return false;
    const auto length = utf16::length(focused.text);
    const Range selection = focused.selection;
    switch (key) {
    case EditKey::Backspace:
        focused.input->deleteBackward();
        break;
    case EditKey::Delete:
        // During a composition forward delete does nothing, so the marked text is left to the
        // input method.
        if (focused.input->markedTextRange())
            break;
        if (selection.length == 0) {
            const auto next = stopAfter(characterStops(focused.text), selection.location);
            // At the end of the text there is no next character; going on would delete the one
            // before the caret.
            if (next == selection.location)
                break;
            // Forward delete selects the next character and lets deleteBackward() remove the
            // selection, so both deletions go through the input's own editing path.
            focused.select({selection.location, next - selection.location});
        }
        focused.input->deleteBackward();
        break;
    case EditKey::Left:
        // With a selection, Left and Right only collapse it to that side: from 2 to 5, Left puts
        // the caret at 2 and Right at 5.
        focused.select({selection.length ? selection.location : stopBefore(characterStops(focused.text), selection.location), 0});
        break;
    case EditKey::Right:
        focused.select({selection.length ? selection.end() : stopAfter(characterStops(focused.text), selection.location), 0});
        break;
    case EditKey::Home:
        focused.select({0, 0});
        break;
    case EditKey::End:
        focused.select({length, 0});
        break;
    case EditKey::SelectLeft:
        // The step starts from the caret's end rather than the selection's start, so reversing
        // direction shrinks the selection.
        extendSelection(focused, stopBefore(characterStops(focused.text), movingEnd(focused, true)), true);
        break;
    case EditKey::SelectRight:
        extendSelection(focused, stopAfter(characterStops(focused.text), movingEnd(focused, false)), false);
        break;
    case EditKey::SelectHome:
        extendSelection(focused, 0, true);
        break;
    case EditKey::SelectEnd:
        extendSelection(focused, length, false);
        break;
    case EditKey::Return:
        focused.input->returnKey();
        break;
    case EditKey::Tab:
        focusNextInput(focused);
        break;
    case EditKey::SelectAll:
        focused.select({0, length});
        break;
    case EditKey::Copy:
        copySelection(focused);
        break;
    case EditKey::Cut:
        copySelection(focused);
        // The text is removed only where copySelection() could have copied it, so Cut in a secure
        // field changes nothing.
        if (!focused.secure && selection.length > 0)
            focused.input->deleteBackward();
        break;
    case EditKey::Paste:
        if (auto text = ui::Pasteboard::generalPasteboard().string())
            pasteText(*text);
        break;
    }
    return true;
}

bool pasteText(const std::string& pasted)
{
    const FocusedText focused = focusedText();
    if (!focused.input || pasted.empty())
        return false;
    // Byte offset where the pasted characters reach the paste limit.
    std::size_t end = 0, count = 0;
    for (const auto& character : ui::keyboardtext::characters(pasted)) {
        // The test comes before the addition: with a limit of 3 and five characters, three are
        // added and the fourth stops the loop. Adding whole characters' byte sizes keeps the cut
        // from splitting one.
        if (count++ == kPasteLimit)
            break;
        end += character.size();
    }
    // One change, judged whole by the field's delegate: taken, refused (the field stays as it
    // was), or put in place by the delegate itself cut to its own limit.
    focused.input->insertText(pasted.substr(0, end));
    return true;
}

}
