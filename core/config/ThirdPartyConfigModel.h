#pragma once

#include "core/config/ThirdPartyBaseModel.h"
#include "platform/json/JsonModel.h"

#include <optional>

namespace vq {

// Keys of the outside services (group `thirdparty_configs`), each under its service's file key.
struct ThirdPartyConfigModel {
    std::optional<GeTuiModel> getuiModel;
    std::optional<UMengModel> umengModel;
    std::optional<BugtagsModel> bugtagsModel;
    std::optional<FIRModel> firModel;
    std::optional<GrowingioModel> growingioModel;

    VQ_JSON_FIELDS(ThirdPartyConfigModel, (getuiModel, "GeTui"), (umengModel, "UMeng"), (bugtagsModel, "Bugtags"),
        (firModel, "FIR"), (growingioModel, "GrowingIO"))
};

}
