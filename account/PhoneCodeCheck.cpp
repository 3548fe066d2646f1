/*
 * Checks a phone number and a picture code in turn, stopping at the first failure with its error
 * text.
 */
#include "account/PhoneCodeCheck.h"

#include "account/CodeInput.h"
#include "account/Keys.h"
#include "kit/Hub.h"

namespace vq::codeinput {

bool acceptPhoneAndPictureCode(platform::ui::TextField& phoneField, const std::string& pictureCode)
{
    // Written back before the checks, so the field shows exactly the number being judged.
    phoneField.setText(trimmedBlanks(phoneField.text()));
    const std::string phone = phoneField.text();
    if (length(phone) != kPhoneLength) {
        Hub::showError(kTextWrongPhone);
        return false;
    }
    if (phone.front() != '1') {
        phoneField.becomeFirstResponder();
        Hub::showError(kTextWrongPhone);
        return false;
    }
    if (!isCode(pictureCode)) {
        Hub::showError(kTextWrongPictureCode);
        return false;
    }
    return true;
}

}
