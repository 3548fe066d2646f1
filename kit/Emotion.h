#pragma once

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace vq {

// One emotion of the emotion keyboard: a picture (`png`) or a character (`code`, hexadecimal),
// written into plain text as `chs`.
struct Emotion {
    std::optional<std::string> chs;
    std::optional<std::string> png;
    std::optional<std::string> code;

    bool isPicture() const { return png && !png->empty(); }
    bool isCharacter() const { return code && !code->empty(); }

    // The archived form: a dictionary of the members that are present.
    platform::Value toValue() const;
    // Only a dictionary whose present members are texts decodes.
    static std::optional<Emotion> fromValue(const platform::Value&);

    bool operator==(const Emotion&) const = default;
};

}
