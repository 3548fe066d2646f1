#include "server/ChildPlaces.h"
#include "server/Envelope.h"
#include "server/MomentText.h"
#include "server/ParameterText.h"
#include "server/StandInServer.h"
#include "server/routes/ActingPerson.h"
#include "server/routes/Routes.h"

namespace vq::server {

namespace {

// Answers a fixture as it stands; a missing or broken one is the server's fault.
StandInServer::Handler contactBookFixture(const StandInServer& server, std::string name)
{
    return [&server, name = std::move(name)](const httplib::Request&, httplib::Response& response) {
        const auto envelope = server.fixture(name);
        if (!envelope) {
            response.status = 500;
            response.set_content("fixture " + name + " is missing or not JSON", "text/plain");
            return;
        }
        Envelope::write(response, *envelope);
    };
}

// The child whose contact book the fixtures hold: the one their summary names.
std::string fixtureChild(const StandInServer& server)
{
    const auto summary = server.fixture("contactbook_score");
    if (!summary || !summary->is_object() || !summary->contains("data") || !(*summary)["data"].is_object())
        return {};
    return textParameter((*summary)["data"], "student_id");
}

// A book nobody has written in yet: the summary's categories, each at 0, and no records.
Json emptyBook(const Json& fixture, const std::string& child)
{
    Json book = fixture;
    if (!book.is_object() || !book.contains("data"))
        return book;
    if (book["data"].is_array()) {
        book["data"] = Json::array();
        return book;
    }
    Json summary{{"student_id", child}, {"tags", Json::array()}};
    if (book["data"].is_object() && book["data"].contains("tags") && book["data"]["tags"].is_array())
        for (auto tag : book["data"]["tags"]) {
            if (tag.is_object())
                tag["score"] = "0";
            summary["tags"].push_back(std::move(tag));
        }
    book["data"] = std::move(summary);
    return book;
}

// One child's contact book, for their own family only; the fixtures are the book of one child,
// every other child of a family has an empty one.
StandInServer::Handler childsBook(StandInServer& server, std::string name)
{
    const auto answer = contactBookFixture(server, name);
    return [&server, name = std::move(name), answer](const httplib::Request& request, httplib::Response& response) {
        const auto child = ActingPerson::named(server, request, server.cipher().parameters(request), "student_id");
        if (!child)
            return ActingPerson::refuse(server, request, response);
        const auto fixture = server.fixture(name);
        if (!fixture || child->id == fixtureChild(server))
            return answer(request, response);
        Envelope::write(response, emptyBook(*fixture, child->id));
    };
}

// The teachers of the named child's class, as the server records the class: their phone numbers
// go to that child's family, and to nobody else.
StandInServer::Handler classTeachers(StandInServer& server)
{
    return [&server](const httplib::Request& request, httplib::Response& response) {
        const auto child = ActingPerson::named(server, request, server.cipher().parameters(request), "student_id");
        if (!child)
            return ActingPerson::refuse(server, request, response);
        auto envelope = server.fixture("contactbook_teachers");
        if (!envelope || !envelope->is_object() || !envelope->contains("data") || !(*envelope)["data"].is_array()) {
            response.status = 500;
            response.set_content("fixture contactbook_teachers is missing or not JSON", "text/plain");
            return;
        }
        const auto classId = ChildPlaces::placeOf(server.fixture("accounts"), child->id).classId;
        Json teachers = Json::array();
        for (const auto& teacher : (*envelope)["data"])
            if (!classId.empty() && momentText(teacher, "class_id") == classId)
                teachers.push_back(teacher);
        (*envelope)["data"] = std::move(teachers);
        Envelope::write(response, *envelope);
    };
}

// The class's scores and the school's teachers are read, and records written, by teachers only.
StandInServer::Handler teachersOnly(StandInServer& server, StandInServer::Handler answer)
{
    return [&server, answer = std::move(answer)](const httplib::Request& request, httplib::Response& response) {
        if (!ActingPerson::refuseUnlessTeacher(server, request, response))
            answer(request, response);
    };
}

void answerDone(const httplib::Request&, httplib::Response& response)
{
    Envelope::write(response, Envelope::success());
}

}

// The contacts tab's teachers and the contact book, with the teacher side's reads and writes.
void addContactBookRoutes(StandInServer& server)
{
    server.route("GET", "/vq/common/teachers", classTeachers(server));
    server.route("GET", "/vq/student_home_contact", childsBook(server, "contactbook_score"));
    server.route("GET", "/vq/home_contacts", childsBook(server, "contactbook_records"));
    server.route("GET", "/vq/tags", contactBookFixture(server, "contactbook_tags"));
    server.route("GET", "/vq/common/school_teachers", teachersOnly(server, contactBookFixture(server, "contactbook_school_teachers")));
    server.route("GET", "/vq/teacher_home_contacts", teachersOnly(server, contactBookFixture(server, "contactbook_class_scores")));
    server.route("PUT", "/vq/home_contacts", teachersOnly(server, answerDone));
    server.route("DELETE", "/vq/home_contacts", teachersOnly(server, answerDone));
}

}
