/*
 * Builds a small HTML notice and answers with it when a web page's token is no longer a live
 * session.
 */
#include "server/SessionEndedPage.h"

#include "platform/foundation/HtmlText.h"
#include "server/AccessTokens.h"
#include "server/StandInServer.h"

namespace vq::server {

namespace {

constexpr const char* kSessionEndedTitle = "登录已失效";

}

std::string noticePage(const std::string& title, const std::string& message)
{
    // Both texts are escaped, so a '<' or '&' in them is shown as written instead of becoming
    // markup.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<link rel=\"stylesheet\" href=\"/pages/pages.css\"><title>"
        + platform::htmlEscaped(title) + "</title></head><body><p>" + platform::htmlEscaped(message) + "</p></body></html>";
}

bool answerEndedSession(StandInServer& server, const std::string& token, httplib::Response& response)
{
    // Here the response is left untouched, and the caller still has to answer.
    if (token.empty() || server.accessTokens().isLive(token))
        return false;
    response.status = 200;
    response.set_content(noticePage(kSessionEndedTitle, AccessTokens::kRejectedMessage), "text/html; charset=utf-8");
    return true;
}

}
