#include "platform/crypto/Md5.h"
#include "server/Envelope.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

#include <string>

namespace vq::server {

namespace {

// Downloads are made up on the spot; this bounds what one request can ask for.
constexpr std::size_t kMaxDownloadBytes = 8 * 1024 * 1024;

void answerJson(httplib::Response& response, int status, const Json& body)
{
    response.status = status;
    response.set_content(body.dump(), Envelope::kJsonContentType);
}

// What a multipart form carried: its text fields and, for file parts, their names, types, sizes
// and digests.
void echoForm(const httplib::Request& request, httplib::Response& response)
{
    if (!request.is_multipart_form_data())
        return answerJson(response, 415, Json{{"ret", false}, {"message", "multipart/form-data only"}});
    Json fields = Json::object();
    Json files = Json::array();
    for (const auto& [name, part] : request.files) {
        if (part.filename.empty()) {
            fields[name] = part.content;
            continue;
        }
        files.push_back(Json{{"name", name}, {"filename", part.filename}, {"content_type", part.content_type},
            {"size", part.content.size()}, {"md5", platform::crypto::md5Hex(part.content)}});
    }
    answerJson(response, 200, Json{{"ret", true}, {"fields", fields}, {"files", files}});
}

// What an upload's body was: its method, size, digest, type and whether it came chunked.
void echoUpload(const httplib::Request& request, httplib::Response& response)
{
    answerJson(response, 200, Json{{"ret", true}, {"method", request.method}, {"size", request.body.size()},
        {"md5", platform::crypto::md5Hex(request.body)}, {"content_type", request.get_header_value("Content-Type")},
        {"chunked", request.get_header_value("Transfer-Encoding") == "chunked"}});
}

bool isCount(const std::string& text)
{
    return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

// "size" bytes of a fixed pattern, offered as an attachment named "name" when one is given.
void serveDownload(const httplib::Request& request, httplib::Response& response)
{
    const std::string sizeText = request.get_param_value("size");
    if (!isCount(sizeText) || std::stoul(sizeText) > kMaxDownloadBytes)
        return answerJson(response, 400, Json{{"ret", false}, {"message", "size: a count of bytes up to 8 MB"}});
    std::string body(std::stoul(sizeText), '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i % 251);
    if (request.has_param("name")) {
        std::string name;
        for (char c : request.get_param_value("name")) {
            if (c != '"' && c != '\r' && c != '\n')
                name += c;
        }
        response.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
    }
    response.status = 200;
    response.set_content(body, "application/octet-stream");
}

}

// The file-transfer service the transport's form posts, uploads and downloads are tried against:
// it answers with what it received, or with made-up bytes to download.
void addTransferRoutes(StandInServer& server)
{
    server.route("POST", "/transfer/form", echoForm, StandInServer::Access::Open);
    for (const char* method : {"POST", "PUT"})
        server.route(method, "/transfer/upload", echoUpload, StandInServer::Access::Open);
    server.route("GET", "/transfer/download", serveDownload, StandInServer::Access::Open);
}

}
