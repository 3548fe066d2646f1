#include "platform/ui/EditingHistory.h"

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
    // Typing after a space begins a word, and with it a step.
    const bool joins = change != Change::Other && change == m_run && !(change == Change::Typing && m_runEndsWord && !isBlank(typed));
    if (!joins)
        push(m_undo, std::move(before));
    m_run = change;
    m_runEndsWord = change == Change::Typing && isBlank(typed);
}

void EditingHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    endRun();
}

void EditingHistory::undone(State current)
{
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
