#pragma once

#include <cstdint>

namespace vq {

// Told of a plain tap on a post text whose view carries a tag.
class ZKCoretextDelegate {
public:
    virtual ~ZKCoretextDelegate() = default;
    virtual void clickZKCoretext(std::int64_t tag) = 0;
};

}
