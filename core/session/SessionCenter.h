#pragma once

#include "core/Keys.h"
#include "core/session/LoginIdentityModel.h"
#include "core/session/SessionStorage.h"
#include "platform/json/Json.h"
#include "platform/json/JsonMapper.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// What the parent and the teacher session share: one instance made on first use and filled from
// storage, fields behind a lock (reads answer copies), the identity kept in user defaults, and
// keyed coding. `Center` gives update(), which re-reads storage, and befriends this base so it can
// be made here; `Fields` holds `access_token` and `current_user_id`.
template <class Center, class Fields>
class SessionCenter {
public:
    // Keyed coding of every property under its own name; decoding does not re-read storage.
    platform::Json encodeWithCoder() const
    {
        std::lock_guard lock(m_mutex);
        return platform::json::keyValues(m_fields);
    }

    void initWithCoder(const platform::Json& coded)
    {
        auto fields = platform::json::mapObject<Fields>(coded);
        std::lock_guard lock(m_mutex);
        m_fields = std::move(fields);
    }

protected:
    SessionCenter() = default;

    static Center& sharedCenter()
    {
        static Center* shared = [] {
            auto* center = new Center();
            center->update();
            return center;
        }();
        return *shared;
    }

    // The shared session, re-read from storage.
    static Center& rereadSharedCenter()
    {
        auto& shared = sharedCenter();
        shared.update();
        return shared;
    }

    // Takes the sign-in's `access_token` and `current_user_id` and stores them in user defaults.
    void saveIdentity(const LoginIdentityModel& identity)
    {
        const auto& token = identity.access_token;
        const auto& userId = identity.current_user_id;
        {
            std::lock_guard lock(m_mutex);
            m_fields.access_token = token;
            m_fields.current_user_id = userId;
        }
        saveSessionDefaultText(token, kUserDefaultAccessToken);
        saveSessionDefaultText(userId, kUserDefaultCurrentUserId);
    }

    // The identity as user defaults hold it.
    static void readIdentity(Fields& fields)
    {
        fields.access_token = sessionDefaultText(kUserDefaultAccessToken);
        fields.current_user_id = sessionDefaultText(kUserDefaultCurrentUserId);
    }

    // The element whose id is the selected one, else the first, else none.
    template <class Model>
    static const Model* selectedOrFirst(const std::vector<Model>& list, const std::optional<std::string>& selected,
        std::optional<std::string> Model::*id)
    {
        for (const auto& model : list) {
            if (selected && model.*id == selected)
                return &model;
        }
        return list.empty() ? nullptr : &list.front();
    }

    mutable std::mutex m_mutex;
    Fields m_fields;
};

}
