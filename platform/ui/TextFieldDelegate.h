#pragma once

#include "platform/foundation/Range.h"

#include <string>

namespace platform::ui {

class TextField;

// What a text field asks and tells its owner. Every question defaults to yes.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // `range` is in UTF-16 units of the current text; an empty replacement is a deletion.
    virtual bool textFieldShouldChangeCharactersInRange(TextField&, Range /*range*/, const std::string& /*replacement*/) { return true; }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

}
