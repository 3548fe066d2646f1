#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vq {

// The request cipher's key provider. It sends nothing: the key is a built-in setting, the same
// value the application server uses, handed to the cipher through user defaults.
class AuthenticationBusiness {
public:
    using Success = std::function<void(const std::string& key)>;
    using Failure = std::function<void(const std::optional<std::string>&)>;

    // With a success callback: stores the key under "secret_key", then calls success with it.
    // Without one: does nothing at all. Failure is never called.
    static void getSecretKeyFromServer(const Success& success, const Failure& failure);

    // Called on every request for the key, with or without callbacks: the renewal a reply asks
    // for changes nothing else a test could see. Main thread; null removes it.
    static void setKeyRequestObserver(std::function<void()> observer);
};

}
