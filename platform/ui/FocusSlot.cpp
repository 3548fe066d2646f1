/*
 * Keeps the two-way link between a slot and the responder it holds, and finds the focus holder
 * taken last. hold and release change both ends together, and slots that focus stay listed from
 * construction to destruction for latestFocused to scan.
 */
#include "platform/ui/FocusSlot.h"

#include "platform/ui/Responder.h"

#include <algorithm>
#include <vector>

namespace platform::ui {

namespace {

// Never destroyed: slots of windows held in statics may outlive any other static.
std::vector<FocusSlot*>& focusSlots()
{
    static auto* slots = new std::vector<FocusSlot*>;
    return *slots;
}

std::uint64_t nextTaking()
{
    static std::uint64_t takings = 0;
    return ++takings;
}

}

FocusSlot::FocusSlot(Role role) : m_role(role)
{
    if (focuses())
        focusSlots().push_back(this);
}

FocusSlot::~FocusSlot()
{
    release();
    if (focuses())
        std::erase(focusSlots(), this);
}

void FocusSlot::hold(Responder& responder)
{
    // Holding the same responder again is no new taking, so takenAt stays as it was.
    if (m_holder == &responder)
        return;
    // The old slot is emptied before m_slot changes, or it would go on pointing at the responder.
    if (responder.m_slot)
        responder.m_slot->release();
    release();
    m_holder = &responder;
    responder.m_slot = this;
    m_takenAt = nextTaking();
}

Responder* FocusSlot::release()
{
    Responder* held = m_holder;
    if (held)
        held->m_slot = nullptr;
    m_holder = nullptr;
    return held;
}

Responder* FocusSlot::latestFocused()
{
    const FocusSlot* latest = nullptr;
    for (const FocusSlot* slot : focusSlots())
        if (slot->m_holder && (!latest || slot->m_takenAt > latest->m_takenAt))
            latest = slot;
    return latest ? latest->m_holder : nullptr;
}

}
