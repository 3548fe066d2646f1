/*
 * Serves sign-in, password recovery, registration and changes to an account by handing each
 * request's parameters to the account book. Most routes go through serve, which checks the book,
 * reads the parameters, insists on encipherment where asked and writes the operation's reply; the
 * record and picture image routes write their own. Routes registered with `open` run without a
 * token, and the others count on the token check made before them.
 */
#include "platform/graphics/ImageContext.h"
#include "server/AccountBook.h"
#include "server/Envelope.h"
#include "server/ServerCipher.h"
#include "server/StandInServer.h"
#include "server/routes/ActingPerson.h"
#include "server/routes/Routes.h"

#include <memory>

namespace vq::server {

namespace {

// Required turns a plain request away before its parameters are looked at; Optional answers both
// forms.
enum class Cipher { Optional, Required };
using Operation = std::function<Json(const Json& parameters)>;

// Reads the parameters (deciphered when enciphered), runs the operation and answers in the form
// the client asked for.
StandInServer::Handler serve(const StandInServer& server, std::shared_ptr<AccountBook> book, Cipher cipher, Operation operation)
{
    // The handler outlives this call, so it keeps its own copies of the book pointer and the
    // operation. The server is held by reference and must outlive its handlers.
    return [&server, book, cipher, operation](const httplib::Request& request, httplib::Response& response) {
        // Asked on each request, so an unusable fixture shows as a 500 reply and does not stop the
        // registration.
        if (!book->ready()) {
            response.status = 500;
            response.set_content("fixture accounts is missing or not JSON", "text/plain");
            return;
        }
        // The reply depends on two things read here: whether the request came enciphered and
        // whether its parameters could be read. Plain on a Required route gives not_enciphered,
        // enciphered but unreadable gives undecipherable, and plain but unreadable gives
        // bad_parameters.
        const auto sent = server.cipher().read(request);
        const bool enciphered = sent.enciphered;
        if (cipher == Cipher::Required && !enciphered) {
            Envelope::write(response, book->failure("not_enciphered"));
            return;
        }
        const auto& parameters = sent.parameters;
        if (!parameters) {
            // Asks the client to fetch its key again.
            const auto reply = enciphered ? Envelope::withDesExpired(book->failure("undecipherable"))
                                          : book->failure("bad_parameters");
            // This reply does not go through the server's cipher, since the client's key may not
            // match it.
            Envelope::write(response, reply);
            return;
        }
        server.cipher().write(enciphered, response, operation(*parameters));
    };
}

// The picture code as an image, the same for every device.
void answerPictureImage(AccountBook& book, httplib::Response& response)
{
    platform::ImageContext context({120, 40}, 2, true);
    // The white covers the whole 120 by 40 canvas before the code is drawn over it.
    context.fillRect({0, 0, 120, 40}, platform::Color::white());
    context.drawText(book.pictureCode(), platform::Point{12, 6}, platform::Font::boldSystemFont(22), platform::Color::black());
    const auto png = context.image()->pngData();
    response.status = 200;
    // The string is built from the iterators because PNG data holds zero bytes, at which a C
    // string would end.
    response.set_content(std::string(png.begin(), png.end()), "image/png");
}

}

// The sign-in road: open to anyone but the parent and teacher records.
void addAccountRoutes(StandInServer& server, std::shared_ptr<AccountBook> book)
{
    constexpr auto open = StandInServer::Access::Open;

    // Each operation holds its own share of the book, which keeps the book alive as long as the
    // routes.
    server.route("GET", "/vq/login",
        serve(server, book, Cipher::Required, [book](const Json& p) { return book->login(p); }), open);
    server.route("GET", "/vq/common/parent_info", [&server, book](const httplib::Request& request, httplib::Response& response) {
        server.cipher().write(request, response, book->parentInfo(AccessTokens::parameter(request, "access_token").value_or("")));
    });
    // A teacher's own record: the teachers' client asks for it, a parent's token is refused.
    server.route("GET", "/vq/common/teacher_info", [&server](const httplib::Request& request, httplib::Response& response) {
        if (ActingPerson::refuseUnlessTeacher(server, request, response))
            return;
        const auto fixture = server.fixture("teacher_info");
        // update below takes an object, so a fixture of another kind is answered as if it were
        // missing.
        if (!fixture || !fixture->is_object()) {
            response.status = 500;
            response.set_content("fixture teacher_info is missing or not JSON", "text/plain");
            return;
        }
        Json reply = Envelope::success();
        // The fixture's members join the envelope at its top level, and one with the same name as
        // an envelope member replaces it.
        reply.update(*fixture);
        server.cipher().write(request, response, reply);
    });

    // GET draws the code the book holds, and POST hands the client's parameters to the book to be
    // checked.
    server.route("GET", "/vq/picture",
        [book](const httplib::Request&, httplib::Response& response) { answerPictureImage(*book, response); }, open);
    server.route("POST", "/vq/picture",
        serve(server, book, Cipher::Optional, [book](const Json& p) { return book->checkPicture(p); }), open);
    server.route("GET", "/vq/phone",
        serve(server, book, Cipher::Optional, [book](const Json& p) { return book->checkPhone(p); }), open);
    server.route("GET", "/vq/sms",
        serve(server, book, Cipher::Optional, [book](const Json& p) { return book->sendRecoverySms(p); }), open);
    server.route("POST", "/vq/sms",
        serve(server, book, Cipher::Optional, [book](const Json& p) { return book->checkSms(p); }), open);
    // No token is needed here, unlike for /vq/common/password, so the book has only the parameters
    // to go by.
    server.route("POST", "/vq/password",
        serve(server, book, Cipher::Required, [book](const Json& p) { return book->resetPassword(p); }), open);

    // Signed in: the token is checked before these run; the book finds the account by it.
    server.route("POST", "/vq/common/password",
        serve(server, book, Cipher::Required, [book](const Json& p) { return book->changePassword(p); }));
    // An avatar change may come plain; the password change above may not.
    server.route("POST", "/vq/common/student/avatar",
        serve(server, book, Cipher::Optional, [book](const Json& p) { return book->changeAvatar(p); }));

    server.route("GET", "/vq/register/sms",
        serve(server, book, Cipher::Optional, [book](const Json& p) { return book->sendRegisterSms(p); }), open);
    server.route("POST", "/vq/register/add_user",
        serve(server, book, Cipher::Optional, [book](const Json& p) { return book->addUser(p); }), open);
    // Of the three registration requests only this one must come enciphered.
    server.route("POST", "/vq/register/password",
        serve(server, book, Cipher::Required, [book](const Json& p) { return book->registerPassword(p); }), open);
}

}
