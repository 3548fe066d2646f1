#pragma once

#include "attendance/devices/MyEquipmentInterface.h"
#include "attendance/devices/MyEquipmentUnbindingInterface.h"
#include "attendance/devices/MySmartBindingResultModel.h"
#include "attendance/devices/MySmartBingDeviceInterface.h"
#include "attendance/devices/VideoMonitorInterface.h"
#include "attendance/devices/VideoMonitorModel.h"
#include "core/net/RequestBaseResult.h"
#include "core/store/MyEquipmentResult.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The device and camera requests. Each sends its parameter object once and hands back the reply
// mapped to its records; failures pass the engine's text on unchanged. Absent callbacks are
// skipped; the device list writes "Equipment_Table" either way.
class MyEquipmentBusiness {
public:
    template <class Result>
    using Success = std::function<void(const Result&)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;

    // GET "/vq/common/device": the entries in reply order, after they replaced the table's rows.
    static void getMyEquipmentFromServerWithInterface(const MyEquipmentInterface& interface,
        Success<std::vector<MyEquipmentResult>> success, Failure failure);
    // PUT "/vq/common/device": the first element of "data", none when there is none.
    static void bindingDevice(const MySmartBingDeviceInterface& interface,
        Success<std::optional<MySmartBindingResultModel>> success, Failure failure);
    // DELETE "/vq/common/device": the reply's status; the table is left to the next list.
    static void removeMyEquipmentFromServerWithInterface(const MyEquipmentUnbindingInterface& interface,
        Success<RequestBaseResult> success, Failure failure);
    // GET "/vq/video_monitors": the cameras in reply order.
    static void getVideoMonitorFromServerWithInterface(const VideoMonitorInterface& interface,
        Success<std::vector<VideoMonitorModel>> success, Failure failure);
};

}
