#pragma once

#include <optional>
#include <string>

namespace vq {

// The token of a session that ended for a re-login. The sign-in that follows tells the server
// which session it replaces, so the token is kept aside for that one request. Memory only: it is
// no longer the session's and signs nothing else. Any thread.
void keepEndedSessionToken(std::optional<std::string> token);
// The kept token, once; later calls answer none until another session ends.
std::optional<std::string> takeEndedSessionToken();

}
