#include "server/Envelope.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

namespace vq::server {

namespace {

// Days the fixture does not list answer with its "any_day" records, so a client on any date
// sees a day in progress.
constexpr const char* kAnyDay = "any_day";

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

std::string askedDay(const StandInServer& server, const httplib::Request& request)
{
    const auto parameters = server.cipher().parameters(request);
    if (!parameters || !parameters->is_object())
        return {};
    const auto day = parameters->find("datetime");
    return day != parameters->end() && day->is_string() ? day->get<std::string>() : std::string();
}

}

// The safety bus (one day's records, the arrival-home confirmation) and the temperature readings.
void addSafetyRoutes(StandInServer& server)
{
    server.route("GET", "/vq/safecar/student", [&server](const httplib::Request& request, httplib::Response& response) {
        const std::string day = askedDay(server, request);
        answerSafetyFixture(server, request, response, "safecar_student", [&day](const Json& fixture) {
            const auto days = fixture.find("days");
            if (days != fixture.end() && days->is_object() && days->contains(day))
                return days->at(day);
            return fixture.value(kAnyDay, Json::object());
        });
    });

    // The server only acknowledges: the client adds the home-confirmed record itself.
    server.route("POST", "/vq/safecar/student/update_info", [&server](const httplib::Request& request, httplib::Response& response) {
        server.cipher().write(request, response, Envelope::success());
    });

    server.route("GET", "/vq/common/healthy/today", [&server](const httplib::Request& request, httplib::Response& response) {
        answerSafetyFixture(server, request, response, "healthy_today",
            [](const Json& fixture) { return fixture.value("data", Json::array()); });
    });

    server.route("GET", "/vq/common/healthy/statistics", [&server](const httplib::Request& request, httplib::Response& response) {
        answerSafetyFixture(server, request, response, "healthy_statistics",
            [](const Json& fixture) { return fixture.value("data", Json::object()); });
    });
}

}
