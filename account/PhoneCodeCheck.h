#pragma once

#include "platform/ui/TextField.h"

#include <string>

namespace vq::codeinput {

// The phone field trimmed of blanks, then its number and the picture code checked; the first
// refusal shows its error (a phone not starting with "1" takes the focus) and answers false.
bool acceptPhoneAndPictureCode(platform::ui::TextField& phoneField, const std::string& pictureCode);

}
