#pragma once

#include <cstdint>
#include <string>

namespace vq {

class MxlLabel;

// Told of a tapped link of an MxlLabel: its text (without the kind prefix) and kind number.
class QWEmojiLabelDelegate {
public:
    virtual ~QWEmojiLabelDelegate() = default;
    virtual void qwEmojiLabel(MxlLabel& /*label*/, const std::string& /*link*/, std::uint64_t /*type*/) {}
};

}
