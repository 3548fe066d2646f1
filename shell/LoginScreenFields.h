#pragma once

#include <optional>
#include <string>

namespace vq {

// What the re-login hands to the login screen before it becomes the root: the child's name, the
// new class name (class change) and the reason code, which decides the alert the screen shows.
// The login screen of the account layer derives from this; the core knows it by this base only.
class LoginScreenFields {
public:
    virtual ~LoginScreenFields() = default;

    const std::optional<std::string>& userName() const { return m_userName; }
    void setUserName(std::optional<std::string> name) { m_userName = std::move(name); }
    const std::optional<std::string>& classNewName() const { return m_classNewName; }
    void setClassNewName(std::optional<std::string> name) { m_classNewName = std::move(name); }
    long loginType() const { return m_loginType; }
    void setLoginType(long type) { m_loginType = type; }

private:
    std::optional<std::string> m_userName;
    std::optional<std::string> m_classNewName;
    long m_loginType = 0;
};

}
