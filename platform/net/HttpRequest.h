#pragma once

#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// A prepared request: what goes on the wire, nothing more.
struct HttpRequest {
    // The platform's default time limit for a prepared request that sets none of its own.
    static constexpr double kDefaultTimeoutSeconds = 60.0;
    // Which of the engine's reply size limits applies (HttpClient::ReplyLimits).
    enum class ReplyKind { Api, Media };

    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    // When set, the body is read from this stream while it is sent, in place of `body`; with a
    // length the stream can tell by seeking, else chunked.
    std::shared_ptr<std::istream> bodyStream;
    double timeoutSeconds = kDefaultTimeoutSeconds;
    ReplyKind replyKind = ReplyKind::Api;
    // A long poll: the server answers when it has something to say, so the end of a session does
    // not wait for it (HttpClient::longPollsInFlight).
    bool longPoll = false;

    // Replaces a header of the same name (names compare case-insensitively).
    void setHeader(const std::string& name, std::string value);
    const std::string* header(const std::string& name) const;
};

}
