#include "server/Envelope.h"
#include "server/MomentText.h"
#include "server/ParameterText.h"
#include "server/StandInServer.h"
#include "server/routes/ActingPerson.h"
#include "server/routes/Routes.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace vq::server {

namespace {

// Days the fixture does not list answer with its "any_day" records, so a client on any date
// sees a day in progress.
constexpr const char* kAnyDay = "any_day";
// A stand-in on loopback, but still bounded: a year of days, each a "yyyy-MM-dd".
constexpr std::size_t kMaxConfirmedDays = 366;
constexpr std::size_t kDayLength = 10;

void answerSafetyFixture(StandInServer& server, const httplib::Request& request, httplib::Response& response,
                         const std::string& name, const std::function<Json(const Json&)>& pick)
{
    const auto fixture = server.fixture(name);
    if (!fixture || !fixture->is_object()) {
        response.status = 500;
        response.set_content("fixture " + name + " is missing or not JSON", "text/plain");
        return;
    }
    server.cipher().write(request, response, Envelope::success(pick(*fixture)));
}

// Days whose arrival home a child's family confirmed, by child; their records then end with the
// home record.
struct ConfirmedDays {
    std::mutex mutex;
    std::map<std::string, std::set<std::string>> days;
};

Json withConfirmation(Json day, const std::string& child, const std::string& name, ConfirmedDays& confirmed)
{
    std::lock_guard lock(confirmed.mutex);
    if (!confirmed.days[child].count(name) || !day.is_object())
        return day;
    if (!day.contains("leave") || !day["leave"].is_array())
        day["leave"] = Json::array();
    day["leave"].push_back(Json{{"_id", "home-" + name}, {"attendance_type", "5"}});
    return day;
}

std::string askedDay(const StandInServer& server, const httplib::Request& request)
{
    return textParameter(server.cipher().parameters(request), "datetime");
}

}

// The safety bus (one day's records, the arrival-home confirmation) and the temperature readings.
void addSafetyRoutes(StandInServer& server)
{
    auto confirmed = std::make_shared<ConfirmedDays>();
    server.route("GET", "/vq/safecar/student", [&server, confirmed](const httplib::Request& request, httplib::Response& response) {
        const auto child = ActingPerson::named(server, request, server.cipher().parameters(request), "student_id");
        if (!child)
            return ActingPerson::refuse(server, request, response);
        const std::string day = askedDay(server, request);
        answerSafetyFixture(server, request, response, "safecar_student", [&child, &day, &confirmed](const Json& fixture) {
            const auto days = fixture.find("days");
            if (days != fixture.end() && days->is_object() && days->contains(day))
                return withConfirmation(days->at(day), child->id, day, *confirmed);
            return withConfirmation(fixture.value(kAnyDay, Json::object()), child->id, day, *confirmed);
        });
    });

    // Remembered for the day it names (nothing without one); the reply is a bare success.
    server.route("POST", "/vq/safecar/student/update_info", [&server, confirmed](const httplib::Request& request, httplib::Response& response) {
        const auto child = ActingPerson::named(server, request, server.cipher().parameters(request), "student_id");
        if (!child)
            return ActingPerson::refuse(server, request, response);
        if (const std::string day = askedDay(server, request); !day.empty() && day.size() <= kDayLength) {
            std::lock_guard lock(confirmed->mutex);
            auto& days = confirmed->days[child->id];
            if (days.size() < kMaxConfirmedDays)
                days.insert(day);
        }
        server.cipher().write(request, response, Envelope::success());
    });

    // A child's readings go to their own family only; a child the fixtures hold none of has none.
    server.route("GET", "/vq/common/healthy/today", [&server](const httplib::Request& request, httplib::Response& response) {
        const auto child = ActingPerson::named(server, request, server.cipher().parameters(request), "student_id");
        if (!child)
            return ActingPerson::refuse(server, request, response);
        answerSafetyFixture(server, request, response, "healthy_today", [&child](const Json& fixture) {
            Json readings = Json::array();
            for (const auto& reading : fixture.value("data", Json::array()))
                if (momentText(reading, "student_id") == child->id)
                    readings.push_back(reading);
            return readings;
        });
    });

    // The fixture's history is the child's its `student_id` names.
    server.route("GET", "/vq/common/healthy/statistics", [&server](const httplib::Request& request, httplib::Response& response) {
        const auto child = ActingPerson::named(server, request, server.cipher().parameters(request), "student_id");
        if (!child)
            return ActingPerson::refuse(server, request, response);
        answerSafetyFixture(server, request, response, "healthy_statistics", [&child](const Json& fixture) {
            if (momentText(fixture, "student_id") == child->id)
                return fixture.value("data", Json::object());
            return Json{{"line", Json::array()}, {"statistics", {{"normal", "0"}, {"fever", "0"}, {"low_temperature", "0"}}}};
        });
    });
}

}
