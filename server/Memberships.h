#pragma once

#include "server/Json.h"

#include <mutex>
#include <set>
#include <string>

namespace vq::server {

// The families that took membership on the member page, kept while the server runs, and what
// membership opens in a family's rights. Any thread.
class Memberships {
public:
    void take(const std::string& parentId);
    bool holds(const std::string& parentId) const;

    // Opens in the rights envelope each feature `opens` names ({"module": ["feature", ...]}):
    // shown, available, no plan in front of it. Features the rights do not hold stay absent.
    static void openRights(Json& envelope, const Json& opens);

private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_members;
};

}
