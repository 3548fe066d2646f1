/*
 * Start keys for outside services as JSON-mapped structs: three optional strings come from a
 * common base, and two of the services add one text of their own.
 */
#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// The start keys of one outside service.
struct ThirdPartyBaseModel {
    std::optional<std::string> appID;
    std::optional<std::string> appKey;
    std::optional<std::string> appSecret;

    VQ_JSON_FIELDS(ThirdPartyBaseModel, appID, appKey, appSecret)
};

struct GeTuiModel : ThirdPartyBaseModel {};
struct UMengModel : ThirdPartyBaseModel {};
struct BugtagsModel : ThirdPartyBaseModel {};

struct FIRModel : ThirdPartyBaseModel {
    std::optional<std::string> apiToken;

    // Lists just the added field and names the base for the rest, so a key added to the base needs
    // no change here.
    VQ_JSON_FIELDS_DERIVED(FIRModel, ThirdPartyBaseModel, apiToken)
};

struct GrowingioModel : ThirdPartyBaseModel {
    std::optional<std::string> accountId;

    VQ_JSON_FIELDS_DERIVED(GrowingioModel, ThirdPartyBaseModel, accountId)
};

}
