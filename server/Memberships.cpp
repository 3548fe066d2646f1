/*
 * Remembers in a locked set which parents took membership, and marks features as open in a rights
 * document. `openRights` does not consult the set, so the caller has to ask `holds` first.
 */
#include "server/Memberships.h"

namespace vq::server {

void Memberships::take(const std::string& parentId)
{
    std::lock_guard lock(m_mutex);
    m_members.insert(parentId);
}

bool Memberships::holds(const std::string& parentId) const
{
    std::lock_guard lock(m_mutex);
    return m_members.count(parentId) != 0;
}

// Edits `envelope` in place. An entry of the wrong shape is skipped, and the others are still
// opened.
void Memberships::openRights(Json& envelope, const Json& opens)
{
    if (!envelope.is_object() || !opens.is_object())
        return;
    const auto data = envelope.find("data");
    if (data == envelope.end() || !data->is_object())
        return;
    for (const auto& [module, features] : opens.items()) {
        const auto rights = data->find(module);
        if (rights == data->end() || !rights->is_object() || !features.is_array())
            continue;
        for (const auto& name : features) {
            if (!name.is_string())
                continue;
            const auto feature = rights->find(name.get<std::string>());
            if (feature == rights->end() || !feature->is_object())
                continue;
            (*feature)["viewable"] = "1";
            (*feature)["avaliable"] = "1";
            // Erasing a key that is absent changes nothing, so opening a feature twice is
            // harmless.
            feature->erase("strategy");
        }
    }
}

}
