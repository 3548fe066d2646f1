#pragma once

#include "classcircle/SaveImageInterface.h"
#include "core/net/RequestBaseResult.h"

#include <functional>
#include <optional>
#include <string>

namespace vq {

// The class circle's server requests. Each sends one parameter object through the request engine
// and hands the reply to one of two callbacks.
class ClassNewsBusiness {
public:
    using Success = std::function<void(const RequestBaseResult& reply)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;

    // POST "/vq/moments/img"; success gets the reply's status.
    static void postSaveImageWithInterface(const SaveImageInterface& interface, Success success, Failure failure);

    // Lets the kit's photo browser report saved photos through postSaveImageWithInterface, whose
    // outcome it does not look at. Called once when the client starts.
    static void connectPhotoBrowserSaveReport();
};

}
