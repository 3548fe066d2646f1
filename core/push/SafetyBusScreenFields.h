#pragma once

#include <string>

namespace vq {

// What the push intake sets on the safety-bus screen before it shows it: "yes" when a push opened
// it. The attendance layer's screen derives from this; the core knows it by this base only.
class SafetyBusScreenFields {
public:
    virtual ~SafetyBusScreenFields() = default;

    const std::string& ispush() const { return m_ispush; }
    void setIspush(std::string value) { m_ispush = std::move(value); }

private:
    std::string m_ispush;
};

}
