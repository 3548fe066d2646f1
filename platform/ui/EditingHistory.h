#pragma once

#include "platform/foundation/Range.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform::ui {

// What undo and redo take a text input back and forth between: whole states of its text and
// selection, one for each change the person made. A run of typing is one step, begun anew at
// each word and after a pause; so is a run of deletions. Each input method's commit is a step of
// its own: a language without spaces (Chinese) would otherwise undo a paragraph at once.
class EditingHistory {
public:
    struct State {
        std::string text;
        Range selection;
    };
    enum class Change { Typing, Composed, Deleting, Other };

    // A change by the person left `before` behind; `typed` is what typing put in. The time is read
    // from the shared clock.
    void changed(State before, Change, const std::string& typed = {});
    // A moved caret or another kind of change ends a run.
    void endRun() { m_run = Change::Other; }
    void clear();

    // The state undo (or redo) goes to, if any.
    const State* undoTarget() const { return m_undo.empty() ? nullptr : &m_undo.back(); }
    const State* redoTarget() const { return m_redo.empty() ? nullptr : &m_redo.back(); }
    // Undo (or redo) reached its target, leaving `current` behind for the way back.
    void undone(State current);
    void redone(State current);

    // Steps kept: the oldest go first.
    static constexpr std::size_t kDepth = 100;
    // Typing or deleting again after this long begins a new step.
    static constexpr double kPauseSeconds = 1.5;

private:
    static void push(std::vector<State>&, State);

    std::vector<State> m_undo;
    std::vector<State> m_redo;
    Change m_run = Change::Other;
    bool m_runEndsWord = false;
    double m_lastChange = 0;
};

}
