#pragma once

#include <httplib.h>

#include <string>

namespace vq::server {

class StandInServer;

// One HTML file of the fixtures' pages folder as the reply; a small 404 page when it is missing.
void servePageFile(const StandInServer& server, const std::string& name, httplib::Response& response);

}
