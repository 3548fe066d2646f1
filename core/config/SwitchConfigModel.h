#pragma once

#include "platform/json/JsonModel.h"

namespace vq {

// Two switches (group `switch_configs`); a switch the file does not hold is off.
struct SwitchConfigModel {
    bool bugtags_switcher = false;
    bool parent_activity_switcher = false;

    VQ_JSON_FIELDS(SwitchConfigModel, bugtags_switcher, parent_activity_switcher)
};

}
