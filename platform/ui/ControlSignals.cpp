/*
 * Ties controls to signals: one function feeds a field's edits into a signal, the other sets a
 * control's enabled flag from one.
 */
#include "platform/ui/ControlSignals.h"

namespace platform::ui {

Signal<std::string> textSignal(const std::shared_ptr<TextField>& field)
{
    Signal<std::string> signal;
    // Without a field the caller gets a signal nothing here sends to.
    if (!field)
        return signal;
    field->addTarget(Control::EditingChanged, [signal](Control& sender) {
        signal.sendNext(static_cast<TextField&>(sender).text());
    });
    signal.sendNext(field->text());
    return signal;
}

void bindEnabled(const std::shared_ptr<Control>& control, const Signal<bool>& enabled)
{
    std::weak_ptr<Control> weak = control;
    enabled.subscribeNext([weak](const bool& value) {
        if (auto live = weak.lock())
            live->setEnabled(value);
    });
}

}
