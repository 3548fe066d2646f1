#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Signal.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

namespace platform::ui {

// The field's text now and after every change that typing makes (EditingChanged). The field
// keeps the signal alive; the signal does not keep the field.
Signal<std::string> textSignal(const std::shared_ptr<TextField>& field);

// The control is enabled exactly when the signal last sent true. The control is held weakly.
void bindEnabled(const std::shared_ptr<Control>& control, const Signal<bool>& enabled);

}
