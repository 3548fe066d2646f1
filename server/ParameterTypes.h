#pragma once

#include "server/Json.h"
#include "server/ServerCipher.h"

#include <httplib.h>

#include <initializer_list>
#include <string>

namespace vq::server {

// Checks of a request's parameter types for the routes that change what the server holds: a
// parameter of the wrong type is refused with 400 before anything changes.
class ParameterTypes {
public:
    static constexpr const char* kErrorCode = "40001";
    static constexpr const char* kErrorPrefix = "参数类型错误：";

    // The first of `keys` present with a value other than text; empty when there is none.
    static std::string firstNonText(const Json& parameters, std::initializer_list<const char*> keys);
    // True when `key` is absent, or a list of objects whose "path", when present, is text.
    static bool isPhotoList(const Json& parameters, const char* key);
    // Answers 400 with the failure envelope naming the parameter.
    static void refuse(const ServerCipher&, const httplib::Request&, httplib::Response&, const std::string& name);
};

}
