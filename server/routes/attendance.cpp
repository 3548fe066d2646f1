/*
 * Answers the attendance requests from one fixture and the leaves that parents send. monthRoute
 * builds a month's plan with planOf, or a child's records with recordsOf, which filters the
 * fixture by that plan and lays the child's leaves over it. withPhotoGrants then adds to the photo
 * addresses the grant that photoRoute asks for. leaveRoute writes the shared LeaveBook and
 * monthRoute copies from it, both under its mutex, while the teachers' lists come straight from
 * the fixture.
 */
#include "platform/graphics/Image.h"
#include "server/Envelope.h"
#include "server/ParameterText.h"
#include "server/ParameterTypes.h"
#include "server/StandInServer.h"
#include "server/StreamGrants.h"
#include "server/routes/ActingPerson.h"
#include "server/routes/Routes.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <regex>

namespace vq::server {

namespace {

constexpr const char* kNoMonth = "请选择月份";
constexpr const char* kNoDays = "请选择请假日期";
constexpr const char* kNoLeaveType = "请选择请假类型";
constexpr const char* kTooManyDays = "请假天数过多";
// A leave covers two months at most; a child's book keeps the latest days it holds up to this many.
constexpr std::size_t kMaxLeaveDays = 62;
constexpr std::size_t kMaxLeaveDaysKept = 1000;
constexpr int kChinaOffsetHours = 8;
constexpr const char* kPhotoPaths = "/attendance_photos/";

// Leaves the parents sent since the server started, by child and day.
struct LeaveBook {
    std::mutex mutex;
    // Days are keyed in the form 2024-03-05, so the days of a month share a prefix that recordsOf
    // can match. An empty leave_type is a leave that named none.
    std::map<std::string, std::map<std::string, std::string>> leaves;  // child -> day -> leave_type
};

std::optional<std::chrono::year_month> monthOf(const std::string& text)
{
    // The whole text must match, so stoi below gets digits only. The form still lets 2024-13
    // through, and month.ok() turns that down.
    static const std::regex form(R"((\d{4})-(\d{2}))");
    std::smatch parts;
    if (!std::regex_match(text, parts, form))
        return std::nullopt;
    const std::chrono::year_month month{std::chrono::year(std::stoi(parts[1])), std::chrono::month(unsigned(std::stoi(parts[2])))};
    return month.ok() ? std::optional(month) : std::nullopt;
}

std::string twoDigits(unsigned value)
{
    char text[8];
    // The remainder keeps the text to two digits: 5 gives 05.
    std::snprintf(text, sizeof text, "%02u", value % 100);
    return text;
}

std::chrono::sys_days todayInChina()
{
    // The system clock counts in UTC, and China keeps one offset all year. Adding it before
    // cutting to whole days gives the date there: 17:30 UTC on 4 March is already 5 March.
    const auto now = std::chrono::system_clock::now() + std::chrono::hours(kChinaOffsetHours);
    return std::chrono::floor<std::chrono::days>(now);
}

// After false the 500 reply is written and the caller must return without writing another. After
// true `fixture` holds a value, so callers use it unchecked.
bool answerWithFixture(const StandInServer& server, httplib::Response& response, std::optional<Json>& fixture)
{
    fixture = server.fixture("attendance");
    if (fixture)
        return true;
    response.status = 500;
    response.set_content("fixture attendance is missing or not JSON", "text/plain");
    return false;
}

// Weekends rest ("1"), the fixture's holidays carry their own status, other days are school days.
Json planOf(const Json& fixture, const std::string& monthText, std::chrono::year_month month)
{
    Json vacations = Json::array();
    const Json holidays = fixture.value("holidays", Json::object());
    // The calendar supplies the month's length, leap years included: 29 for 2024-02.
    const unsigned last = unsigned((month / std::chrono::last).day());
    for (unsigned day = 1; day <= last; ++day) {
        // c_encoding counts from 0 for Sunday to 6 for Saturday, so the fixture's rest_weekdays
        // must use the same numbers.
        const std::chrono::weekday weekday{std::chrono::sys_days(month / std::chrono::day(day))};
        // Later rules override earlier ones: school day, then resting weekday, then holiday. A
        // holiday entry of "0" therefore turns a resting Saturday into a school day.
        std::string status = "0";
        for (const auto& rest : fixture.value("rest_weekdays", Json::array()))
            if (rest.is_number() && rest.get<unsigned>() == weekday.c_encoding())
                status = "1";
        // Holidays are keyed by the day alone, such as 05, so they fall on the same days in
        // whichever month is asked for.
        const auto holiday = holidays.find(twoDigits(day));
        if (holiday != holidays.end() && holiday->is_string())
            status = holiday->get<std::string>();
        // One entry per day, in order from the first, is what lets recordsOf find a day at index
        // day - 1.
        vacations.push_back(Json{{"day", twoDigits(day)}, {"status", status}});
    }
    return Json::array({Json{{"_id", "plan-" + monthText}, {"date", monthText}, {"vacations", vacations}}});
}

// The fixture's records on the school days of the month before today (China time), then the
// leaves sent.
Json recordsOf(const Json& fixture, const std::string& monthText, std::chrono::year_month month,
               const std::map<std::string, std::string>& leaves, const std::string& student)
{
    Json days = Json::object();
    const auto today = todayInChina();
    // Using the same plan the client gets keeps both replies in step: a day shown there as rest or
    // holiday has no fixture record here.
    const Json plan = planOf(fixture, monthText, month).front().at("vacations");
    for (const auto& record : fixture.value("records", Json::array())) {
        const unsigned day = unsigned(std::stoi(record.value("day", "0")));
        const auto date = month / std::chrono::day(day);
        // The order matters: a day the month lacks, such as 31 in April, must stop at ok() before
        // it is turned into a date or an index. Today is left out too, so a record appears from
        // the day after.
        if (!date.ok() || std::chrono::sys_days(date) >= today || plan.at(day - 1).value("status", "") != "0")
            continue;
        const std::string key = monthText + "-" + twoDigits(day);
        // The fixture gives only a day of the month, so a copy is fitted out with the full date
        // and the child asked for. The same records thus serve every month and child.
        Json entry = record;
        entry.erase("day");
        entry["attendance_day"] = key;
        entry["student_id"] = student;
        if (!days.contains(key))
            days[key] = Json::array();
        // A day may have several records; they stay in the fixture's order.
        days[key].push_back(entry);
    }
    // Leaves come last because they replace the day's records instead of joining them. Unlike the
    // records, they may fall on today, on a later day or on a rest day.
    for (const auto& [key, leaveType] : leaves) {
        // rfind from position 0 tests for the prefix only. The hyphen is part of it, so the whole
        // month must match.
        if (key.rfind(monthText + "-", 0) != 0)
            continue;
        days[key] = Json::array({Json{{"_id", "leave-" + key}, {"attendance_day", key}, {"attendance_time", ""},
            {"attendance_type", "3"}, {"leave_type", leaveType}, {"student_id", student}, {"images", Json::array()}}});
    }
    return days;
}

// The records' photos on this server carry the session's grant for each, a grant of the photo's
// path (no camera id holds a slash): the photo path shows nothing without it.
Json withPhotoGrants(StandInServer& server, Json days, const std::string& token)
{
    // An image address that does not begin with this is left as it is.
    const std::string ownPhotos = server.url(kPhotoPaths);
    for (auto& records : days)
        for (auto& record : records) {
            auto images = record.find("images");
            if (images == record.end() || !images->is_array())
                continue;
            for (auto& image : *images) {
                if (!image.is_string() || image.get<std::string>().rfind(ownPhotos, 0) != 0)
                    continue;
                const auto address = image.get<std::string>();
                // The grant must name exactly what photoRoute looks up, which is request.path.
                // Cutting off the base address leaves that, for example /attendance_photos/a1.jpg.
                const auto path = address.substr(server.baseUrl().size());
                image = StreamGrants::granted(address, server.streamGrants().grantFor(token, path));
            }
        }
    return days;
}

void monthRoute(StandInServer& server, const std::shared_ptr<LeaveBook>& book, bool plan,
                const httplib::Request& request, httplib::Response& response)
{
    const auto parameters = server.cipher().parameters(request);
    const std::string monthText = textParameter(parameters, "date");
    const auto month = monthOf(monthText);
    if (!month)
        return server.cipher().write(request, response, Envelope::failure("40001", kNoMonth));
    std::optional<Json> fixture;
    if (!answerWithFixture(server, response, fixture))
        return;
    // A plan is the same for every child, so it is answered before any student is asked for.
    if (plan)
        return server.cipher().write(request, response, Envelope::success(planOf(*fixture, monthText, *month)));
    // A child's month only to their own family.
    const auto child = ActingPerson::named(server, request, parameters, "student_id");
    if (!child)
        return ActingPerson::refuse(server, request, response);
    // From here on the id is the one the account holds, not the text the request sent.
    const std::string& student = child->id;
    std::map<std::string, std::string> leaves;
    {
        // The leaves are copied so that building the reply does not keep the book locked. Looking
        // up a child without leaves adds an empty entry, which reads as none.
        std::lock_guard lock(book->mutex);
        leaves = book->leaves[student];
    }
    const auto token = AccessTokens::parameter(request, "access_token").value_or("");
    server.cipher().write(request, response,
        Envelope::success(withPhotoGrants(server, recordsOf(*fixture, monthText, *month, leaves, student), token)));
}

void leaveRoute(StandInServer& server, LeaveBook& book, const httplib::Request& request, httplib::Response& response)
{
    static const std::regex dayForm(R"(\d{4}-\d{2}-\d{2})");
    const auto parameters = server.cipher().parameters(request);
    // Without an object there is nothing to search, and the default iterator only fills the place.
    // The next line tests for the object before it compares `days`, so that iterator is never
    // used.
    const auto days = parameters && parameters->is_object() ? parameters->find("attendances") : Json::const_iterator();
    bool daysOk = parameters && parameters->is_object() && days != parameters->end() && days->is_array() && !days->empty();
    // One malformed day refuses the whole request, so a leave is not stored in part.
    if (daysOk)
        for (const auto& day : *days)
            daysOk = daysOk && day.is_string() && std::regex_match(day.get<std::string>(), dayForm);
    if (!daysOk)
        return server.cipher().write(request, response, Envelope::failure("40002", kNoDays));
    // Days are counted as sent, repeats included: 62 pass and 63 are refused.
    if (days->size() > kMaxLeaveDays)
        return server.cipher().write(request, response, Envelope::failure("40002", kTooManyDays));
    // A leave of several days may name no type; a type it names must be one the records know, as text.
    if (const auto misTyped = ParameterTypes::firstNonText(*parameters, {"leave_type"}); !misTyped.empty())
        return ParameterTypes::refuse(server.cipher(), request, response, misTyped);
    const std::string leaveType = textParameter(parameters, "leave_type");
    if (!leaveType.empty() && leaveType != "0" && leaveType != "1")
        return server.cipher().write(request, response, Envelope::failure("40003", kNoLeaveType));
    const auto student = ActingPerson::named(server, request, parameters, "student_id");
    if (!student)
        return ActingPerson::refuse(server, request, response);
    {
        // The book is touched only after every check above has passed, so a refused request leaves
        // it as it was.
        std::lock_guard lock(book.mutex);
        auto& child = book.leaves[student->id];
        // A day sent again takes the new type and is not counted twice. Trimming follows once all
        // are in: a child with 990 days who sends 20 new ones reaches 1010, and the ten earliest
        // go, whether old or just sent.
        for (const auto& day : *days)
            child[day.get<std::string>()] = leaveType;
        // Days sort as their dates: the earliest go first.
        while (child.size() > kMaxLeaveDaysKept)
            child.erase(child.begin());
    }
    server.cipher().write(request, response, Envelope::success(Json::object()));
}

// The class's attendance and leaves are the teachers' and the school's: a parent's token is refused.
void fixtureListRoute(StandInServer& server, const char* member, const httplib::Request& request, httplib::Response& response)
{
    // The role is checked before the fixture is read, so a refused caller does not learn whether
    // the fixture is there.
    if (ActingPerson::refuseUnlessTeacher(server, request, response))
        return;
    std::optional<Json> fixture;
    if (!answerWithFixture(server, response, fixture))
        return;
    // A list the fixture lacks is answered as an empty one.
    server.cipher().write(request, response, Envelope::success(fixture->value(member, Json::array())));
}

// A photo of a sign-in or sign-out: a plain coloured picture named after the photo, shown only for
// a grant of that photo handed to a session that is still live.
void photoRoute(StandInServer& server, const httplib::Request& request, httplib::Response& response)
{
    // The route is open, so this check takes the place of the token check. A missing parameter
    // reads as empty text, which is no grant grantFor hands out.
    if (!server.streamGrants().admits(server.accessTokens(), request.get_param_value(StreamGrants::kQueryKey), request.path)) {
        response.status = 403;
        response.set_content("this photo shows only for the session its address was handed to", "text/plain");
        return;
    }
    const std::string name = request.matches[1].str();
    // The shade runs from 0 to 199/255, about 0.78, which keeps red between 0.35 and 0.61 and blue
    // between 0.45 and 0.65. A remainder of 51 gives shade 0.2, so red is about 0.42 and blue 0.5.
    // The same name keeps its colour while the server runs.
    const double shade = double(std::hash<std::string>{}(name) % 200) / 255.0;
    const auto picture = platform::Image::solid(platform::Color::rgb(0.35 + shade / 3, 0.6, 0.45 + shade / 4), {480, 360});
    const auto bytes = picture->jpegData(0.8);
    response.status = 200;
    response.set_content(std::string(bytes.begin(), bytes.end()), "image/jpeg");
}

}

// The attendance requests: a month's plan and records of a child, leaves, the teacher side's
// class attendance, and the photos the records point to.
void addAttendanceRoutes(StandInServer& server)
{
    // The handlers that use the book share its ownership, so it lives as long as they do. It
    // starts empty for each server.
    auto book = std::make_shared<LeaveBook>();
    // This and the next route differ only in the flag: true answers with the plan, false with one
    // child's records.
    server.route("GET", "/vq/attendances/vacations", [&server, book](const httplib::Request& request, httplib::Response& response) {
        monthRoute(server, book, true, request, response);
    });
    server.route("GET", "/vq/parent_attendances", [&server, book](const httplib::Request& request, httplib::Response& response) {
        monthRoute(server, book, false, request, response);
    });
    server.route("PUT", "/vq/leave_attendance", [&server, book](const httplib::Request& request, httplib::Response& response) {
        leaveRoute(server, *book, request, response);
    });
    server.route("GET", "/vq/leave_attendance", [&server](const httplib::Request& request, httplib::Response& response) {
        fixtureListRoute(server, "class_leaves", request, response);
    });
    server.route("GET", "/vq/attendances", [&server](const httplib::Request& request, httplib::Response& response) {
        fixtureListRoute(server, "class_attendances", request, response);
    });
    server.route("PUT", "/vq/attendances", [&server](const httplib::Request& request, httplib::Response& response) {
        if (!ActingPerson::refuseUnlessTeacher(server, request, response))
            server.cipher().write(request, response, Envelope::success());
    });
    server.route("GET", "/vq/common/students", [&server](const httplib::Request& request, httplib::Response& response) {
        fixtureListRoute(server, "students", request, response);
    });
    // The name allows letters, digits and hyphens, so it cannot hold a slash and reach into
    // another path. Access is open because the photo's address carries a grant instead of a token.
    server.route("GET", R"(/attendance_photos/([A-Za-z0-9-]+)\.jpg)", [&server](const httplib::Request& request, httplib::Response& response) {
        photoRoute(server, request, response);
    }, StandInServer::Access::Open);
}

}
