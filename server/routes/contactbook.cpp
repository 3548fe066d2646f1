#include "server/Envelope.h"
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

// The teachers' phone numbers go to the family of the child named, and to nobody else.
StandInServer::Handler classTeachers(StandInServer& server)
{
    auto fixture = contactBookFixture(server, "contactbook_teachers");
    return [&server, fixture](const httplib::Request& request, httplib::Response& response) {
        if (!ActingPerson::named(server, request, server.cipher().parameters(request), "student_id"))
            return ActingPerson::refuse(server, request, response);
        fixture(request, response);
    };
}

}

// The contacts tab's teachers and the contact book, with the teacher side's reads and writes.
void addContactBookRoutes(StandInServer& server)
{
    server.route("GET", "/vq/common/teachers", classTeachers(server));
    server.route("GET", "/vq/student_home_contact", contactBookFixture(server, "contactbook_score"));
    server.route("GET", "/vq/home_contacts", contactBookFixture(server, "contactbook_records"));
    server.route("GET", "/vq/tags", contactBookFixture(server, "contactbook_tags"));
    server.route("GET", "/vq/common/school_teachers", contactBookFixture(server, "contactbook_school_teachers"));
    server.route("GET", "/vq/teacher_home_contacts", contactBookFixture(server, "contactbook_class_scores"));
    server.route("PUT", "/vq/home_contacts",
        [](const httplib::Request&, httplib::Response& response) { Envelope::write(response, Envelope::success()); });
    server.route("DELETE", "/vq/home_contacts",
        [](const httplib::Request&, httplib::Response& response) { Envelope::write(response, Envelope::success()); });
}

}
