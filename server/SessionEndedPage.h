#pragma once

#include <httplib.h>

#include <string>

namespace vq::server {

class StandInServer;

// A page a parent reads in place of what was asked: a title and one line, with the pages' style sheet.
std::string noticePage(const std::string& title, const std::string& message);

// A web page whose address carries a token that is not a live session tells the parent to sign in
// again, as the "/vq/" routes tell such a token: true, with that page written (status 200, so the
// client shows it rather than its failed-load view). False for a live token or none.
bool answerEndedSession(StandInServer&, const std::string& token, httplib::Response&);

}
