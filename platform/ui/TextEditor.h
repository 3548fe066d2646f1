#pragma once

#include "platform/foundation/Range.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/EditingHistory.h"
#include "platform/ui/KeyPress.h"
#include "platform/ui/KeyboardEditing.h"
#include "platform/ui/KeyboardInput.h"
#include "platform/ui/TextEditorClient.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class View;

// The editing of a text input, as desktop editors do it: typing, the editing keys, the pointer's
// caret and selection, the pasteboard, undo and redo. Each input owns its text, its selection
// with the end the shift keys grow it from, and its history. Every change the person makes
// passes the input's delegate, which may refuse it or put a text of its own in place (cut to
// its limit): typing, pastes, cuts, undo and redo alike.
class TextEditor : public KeyboardInput {
public:
    // The most characters one insertion (a paste, a drop, typed or committed text) puts in:
    // enough for every field of the client, little enough that laying the text out never stalls
    // the window.
    static constexpr std::size_t kPasteLimit = 10000;

    const std::string& text() const { return m_editing.text(); }
    Range selectedRange() const { return m_editing.selectedRange(); }

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void commitMarkedText(const std::string& text) override;
    std::optional<Range> markedTextRange() const override { return m_editing.markedRange(); }

    // A key of a hardware keyboard (the input has focus); false when it is no editing key.
    bool editKey(const KeyPress&);
    // Pasted text goes in as one change, judged whole by the delegate.
    void paste(const std::string& text);
    void undo();
    void redo();

    // Clients hear of the person's changes in the order they registered; an editor holds them by
    // address, so a client unregisters before it goes. Main thread only.
    void registerClient(TextEditorClient& client);
    void unregisterClient(TextEditorClient& client);

protected:
    // The pointer, at a caret offset: a press places the caret there, a second click in a row
    // selects the word, a third the whole text; dragging extends the selection from what the
    // press selected, until the release.
    void pointerPressed(std::size_t offset, int clicks);
    void pointerDragged(std::size_t offset);
    void pointerReleased() { m_pressed.reset(); }
    bool isPointerPressed() const { return m_pressed.has_value(); }

    // A set by the program: no delegate; the history goes, unless the set comes from the
    // delegate or an observer while they hear of a change (a text cut to its limit).
    void setProgrammaticText(std::string text);
    void select(Range);

    virtual View& editorView() = 0;
    // The delegate's answer; no delegate allows.
    virtual bool shouldChangeText(Range range, const std::string& replacement) = 0;
    // Whether typing reaches the text at all.
    virtual bool acceptsTyping() const { return true; }
    // After every change the person made: tell the delegate, then the clients (tellClients).
    virtual void textDidChange() = 0;
    void tellClients();
    // A secure input keeps its text off the pasteboard and has no words.
    virtual bool isSecure() const { return false; }
    // Where the caret at a UTF-16 offset stands, in the view's coordinates, a line high.
    virtual Rect caretRect(std::size_t offset) const = 0;
    // The caret offset nearest a point of the view.
    virtual std::size_t caretOffsetAt(Point) const = 0;
    // The offsets where the line holding the caret at `offset` begins and ends.
    virtual Range lineAround(std::size_t offset) const = 0;
    // After the selection moved (not by an edit): show it at once.
    virtual void selectionDidMove();

    KeyboardEditing m_editing;

private:
    using Change = EditingHistory::Change;
    // Runs a change by the person and keeps what it left behind for undo.
    template <class Edit>
    void change(Change, const std::string& typed, Edit&&);
    EditingHistory::State state() const { return {text(), selectedRange()}; }
    // Takes the text to the state by the least replacement, through the delegate.
    bool restore(const EditingHistory::State&);
    KeyboardEditing::ShouldChange judge();

    void moveCaret(std::size_t to);
    // Moves the caret's end of the selection, keeping the other; `towardStart` says which end is
    // the caret's when the selection was not grown by the shift keys or the pointer.
    void extendSelection(std::size_t to, bool towardStart);
    std::size_t movingEnd(bool towardStart) const;
    std::size_t lineBeside(std::size_t from, bool above);
    void deleteForward();
    void copy();
    void cut();

    std::vector<TextEditorClient*> m_clients;
    EditingHistory m_history;
    int m_changing = 0;
    std::optional<EditingHistory::State> m_beforeComposition;
    // The fixed end of the selection the shift keys or the pointer grew, and that selection.
    struct Anchor {
        std::size_t at = 0;
        Range made;
    };
    std::optional<Anchor> m_anchor;
    // Where Up and Down keep the caret across short lines.
    std::optional<double> m_goalX;
    std::optional<Range> m_pressed;
};

}
