#pragma once

#include <httplib.h>

#include <string>

namespace vq::server {

class StandInServer;

// One file of the fixtures' pages folder as the reply (a page, its style sheet or script, typed by
// its name's ending); a small 404 page when it is missing.
void servePageFile(const StandInServer& server, const std::string& name, httplib::Response& response);

}
