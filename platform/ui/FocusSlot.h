#pragma once

#include <cstdint>

namespace platform::ui {

class Responder;

// Who holds the keyboard focus in one place: a window, or the process for responders in no
// window. A slot of the other role keeps a responder aside, unfocused, while a modal layer (an
// alert) covers it. A responder is in one slot at most; either side going empties the link.
class FocusSlot {
public:
    enum class Role { Focus, KeepAside };

    explicit FocusSlot(Role role = Role::Focus);
    ~FocusSlot();
    FocusSlot(const FocusSlot&) = delete;
    FocusSlot& operator=(const FocusSlot&) = delete;

    Responder* holder() const { return m_holder; }
    bool focuses() const { return m_role == Role::Focus; }
    // Grows with every taking across the process, so slots compare by who took focus last.
    std::uint64_t takenAt() const { return m_takenAt; }

    // Moves the responder here out of whatever slot held it; the holder it replaces is only
    // dropped. Neither hears of it: the focus hooks are the caller's to run.
    void hold(Responder&);
    // Empties the slot and returns whom it held.
    Responder* release();

    // The holder of the focus slot taken last, or nullptr.
    static Responder* latestFocused();

private:
    Role m_role;
    Responder* m_holder = nullptr;
    std::uint64_t m_takenAt = 0;
};

}
