#pragma once

#include <optional>
#include <string>

namespace vq {

// The number a phone text from the server dials, as "tel://" takes it: full-width digits and
// signs made plain, a "tel:" or "tel://" the text already carries dropped, blanks around it
// trimmed. Nothing when what is left is no phone number (digits and the signs people write
// between them only), so nothing could turn the link into another kind of address.
std::optional<std::string> dialablePhone(const std::string& phone);

}
