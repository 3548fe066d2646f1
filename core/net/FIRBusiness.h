#pragma once

#include "core/net/FIRVervionModel.h"

#include <functional>
#include <optional>
#include <string>

namespace vq {

// The beta-distribution service's check: the latest build, then its install link.
class FIRBusiness {
public:
    using TextFailure = std::function<void(const std::string&)>;

    // Success: the install link and the model with `lastestVersion` set. Failure: no link and a
    // model whose only field is `errInfo`.
    static void updateVersionSuccess(std::function<void(const std::optional<std::string>& link, const FIRVervionModel&)> callback);
    static void checkVersion(std::function<void(const std::string& url, const FIRVervionModel&)> success, TextFailure failure);
    static void getDownloadURL(const std::string& token, std::function<void(const std::string& url)> success, TextFailure failure);
    // The running build is not lower than `build`.
    static bool compareVersion(const std::optional<std::string>& build);

    // "itms-services://?action=download-manifest&url=" and the percent-encoded manifest address.
    static std::string installLink(const std::string& url);
};

}
