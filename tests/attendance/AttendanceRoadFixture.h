#pragma once

#include "attendance/records/AttendanceParentsBussiness.h"
#include "attendance/records/AttendanceParentsInterface.h"
#include "platform/foundation/TimeZone.h"
#include "tests/support/RequestRoadFixture.h"

#include <string>

namespace vqtest {

// The attendance requests against the stand-in server, for a signed-in parent whose current
// child is 李小明 (20001). The virtual clock stands at 2025-12-13 16:00 in China (a Saturday).
class AttendanceRoadTest : public RequestRoadTest {
protected:
    static constexpr const char* kToken = "token-attendance";
    static constexpr const char* kChild = "20001";

    void SetUp() override
    {
        RequestRoadTest::SetUp();
        signIn(kToken, "10001", platform::Json::array({child(kChild, "李小明", "30001")}));
    }

    static vq::AttendanceParentsInterface monthInterface(const std::string& month)
    {
        vq::AttendanceParentsInterface interface;
        interface.init();
        interface.date = month;
        return interface;
    }

    OutcomeOf<std::optional<vq::HolidayModel>> plan(const std::string& month)
    {
        const auto interface = monthInterface(month);
        return run<std::optional<vq::HolidayModel>>([&](auto success, auto failure) {
            vq::AttendanceParentsBussiness::getAttendanceVacationListFromServerWithInterface(interface, success, failure);
        });
    }

    OutcomeOf<vq::DayModel> records(const std::string& month)
    {
        const auto interface = monthInterface(month);
        return run<vq::DayModel>([&](auto success, auto failure) {
            vq::AttendanceParentsBussiness::getOneMonthAttendanceInfoFromServerWithInterface(interface, success, failure);
        });
    }

    static std::string envelope(const std::string& data)
    {
        return R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0","data":)" + data + "}";
    }
};

// Runs a test's body with the device in another zone, then restores the machine's.
struct DeviceZone {
    explicit DeviceZone(const char* identifier) { platform::TimeZone::setDevice(platform::TimeZone::named(identifier)); }
    ~DeviceZone() { platform::TimeZone::setDevice(std::nullopt); }
};

}
