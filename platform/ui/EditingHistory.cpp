/*
 * Groups a text input's edits into undo steps, kept on two bounded stacks of whole states. A
 * change clears redo and stores the state before it unless it continues the current run; undoing
 * or redoing pops the target, pushes the current state onto the other stack and ends the run.
 */
#include "platform/ui/EditingHistory.h"

#include "platform/foundation/Clock.h"

#include <algorithm>
#include <cctype>

namespace platform::ui {

namespace {

bool isBlank(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}

void EditingHistory::changed(State before, Change change, const std::string& typed)
{
    m_redo.clear();
    const double now = Clock::shared().now();
    const bool runs = change == Change::Typing || change == Change::Deleting;
    // Typing after a space begins a word, and with it a step.
    const bool newWord = change == Change::Typing && m_runEndsWord && !isBlank(typed);
    // Typing "a", "b", a space and "c" quickly stores two states, those before "a" and before "c":
    // the space still joins the run.
    const bool joins = runs && change == m_run && !newWord && now - m_lastChange < kPauseSeconds;
    if (!joins)
        push(m_undo, std::move(before));
    m_run = change;
    m_runEndsWord = change == Change::Typing && isBlank(typed);
    m_lastChange = now;
}

void EditingHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    endRun();
}

void EditingHistory::undone(State current)
{
    // The stack must not be empty here, and the pop invalidates the pointer undoTarget gave out.
    m_undo.pop_back();
    push(m_redo, std::move(current));
    endRun();
}

void EditingHistory::redone(State current)
{
    m_redo.pop_back();
    push(m_undo, std::move(current));
    endRun();
}

void EditingHistory::push(std::vector<State>& stack, State state)
{
    if (stack.size() == kDepth)
        stack.erase(stack.begin());
    stack.push_back(std::move(state));
}

}
