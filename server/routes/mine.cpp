#include "platform/foundation/FileUtil.h"
#include "platform/net/QueryString.h"
#include "server/AccessTokens.h"
#include "server/GrowthArchive.h"
#include "server/PageFiles.h"
#include "server/SessionEndedPage.h"
#include "server/StandInServer.h"
#include "server/TemplateText.h"
#include "server/routes/ActingPerson.h"
#include "server/routes/Routes.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace vq::server {

namespace {

constexpr const char* kArchiveHtmlType = "text/html; charset=utf-8";

// Whose archive a page is for: the child `studentId` names, when `outerToken` may act as them (the
// query the mine tab opens the archive with; the archive's pages hand it on in their links).
struct ArchiveFamily {
    std::string child;
    // For the pages' links and form, escaped for an attribute.
    std::string query;
};

std::string archiveParameter(const httplib::Request& request, const char* key)
{
    return request.has_param(key) ? request.get_param_value(key) : std::string();
}

std::optional<ArchiveFamily> archiveFamilyOf(StandInServer& server, const httplib::Request& request)
{
    const auto token = archiveParameter(request, "outerToken");
    const auto child = archiveParameter(request, "studentId");
    if (!server.accessTokens().personOf(token, child))
        return std::nullopt;
    return ArchiveFamily{child, "studentId=" + platform::percentEncode(child) + "&amp;outerToken=" + platform::percentEncode(token)};
}

// A token whose session is over hears what the "/vq/" routes tell it, as a page the parent reads:
// sign in again. A live token asking for another family's child is refused.
void refuseArchive(StandInServer& server, const httplib::Request& request, httplib::Response& response)
{
    if (answerEndedSession(server, archiveParameter(request, "outerToken"), response))
        return;
    response.status = 403;
    response.set_content(noticePage("未授权", ActingPerson::kRefusedMessage), kArchiveHtmlType);
}

// One page of the fixtures' archive folder, filled in for the family.
void answerArchivePage(const StandInServer& server, const std::string& name, const ArchiveFamily& family, const std::string& stories,
                       httplib::Response& response)
{
    auto page = platform::files::read(std::filesystem::path(server.fixtures().directory()) / "archive" / name);
    if (!page) {
        response.status = 500;
        response.set_content("fixture archive/" + name + " is missing", "text/plain");
        return;
    }
    fillIn(*page, "{{family}}", family.query);
    fillIn(*page, "{{stories}}", stories);
    response.status = 200;
    response.set_content(*page, kArchiveHtmlType);
}

}

// The pages the mine tab opens at the configuration's addresses: the growth archive
// (`parent_czda_endpoint`, with its template page and the weeks saved from it, each child's own)
// and the member business (`package_payment_endpoint`, whose query the stand-in does not read).
void addMineRoutes(StandInServer& server)
{
    constexpr auto open = StandInServer::Access::Open;
    auto archive = std::make_shared<GrowthArchive>();
    server.route("GET", "/pages/growth_archive", [&server, archive](const httplib::Request& request, httplib::Response& response) {
        const auto family = archiveFamilyOf(server, request);
        if (!family)
            return refuseArchive(server, request, response);
        answerArchivePage(server, "archive.html", *family, GrowthArchive::cardsOf(archive->storiesOf(family->child)), response);
    }, open);
    server.route("GET", "/pages/pqz_templatepage.html", [&server](const httplib::Request& request, httplib::Response& response) {
        const auto family = archiveFamilyOf(server, request);
        if (!family)
            return refuseArchive(server, request, response);
        answerArchivePage(server, "template.html", *family, std::string(), response);
    }, open);
    // The template page's form.
    server.route("POST", "/pages/growth_archive", [&server, archive](const httplib::Request& request, httplib::Response& response) {
        const auto family = archiveFamilyOf(server, request);
        if (!family)
            return refuseArchive(server, request, response);
        if (!archive->add(family->child, {archiveParameter(request, "title"), archiveParameter(request, "story"), archiveParameter(request, "look")})) {
            response.status = 413;
            response.set_content(noticePage("内容过长", "标题最多" + std::to_string(GrowthArchive::kMaxTitleCharacters) + "字，内容最多"
                    + std::to_string(GrowthArchive::kMaxStoryCharacters) + "字"), kArchiveHtmlType);
            return;
        }
        answerArchivePage(server, "saved.html", *family, std::string(), response);
    }, open);
    server.route("GET", "/pages/package_payment", [&server](const httplib::Request&, httplib::Response& response) {
        servePageFile(server, "package_payment.html", response);
    }, open);
}

}
