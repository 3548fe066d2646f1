#pragma once

#include "classcircle/familyactive/FamilyActiveModel.h"
#include "classcircle/familyactive/FamilyActivePublishInterface.h"
#include "shell/PublishMedia.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The hand-ins a parent confirmed (完成 in the picker) that the server has not taken yet, kept
// from that moment until the hand-in succeeds or the parent is told it failed. A session that
// ends meanwhile (the window closed during the upload, or before the picker handed the photos
// over) leaves its hand-in here, and the next launch offers to send it again. Each is a folder
// of its own under "<root>/Library/UnsentHandIns": "handin.json" (the activity, the class-circle
// switch, the photos as album folder and asset id) and the taken pictures, which have no album
// file of their own. Main thread.
class UnsentHandIns {
public:
    struct Photo {
        std::filesystem::path album;
        std::string id;
    };
    struct HandIn {
        std::string key;  // its folder's name
        FamilyActivePublishInterface interface;  // activity, switch and kind; no photos, no session
        std::vector<Photo> photos;
    };

    // Keeps the hand-in of these photos; its key, or nothing when it could not be written.
    static std::optional<std::string> keep(const FamilyActivePublishInterface& interface, const std::vector<PublishMedia>& items,
                                           const std::filesystem::path& album);
    static void forget(const std::string& key);
    // The kept hand-ins, oldest first; a record that does not read is dropped.
    static std::vector<HandIn> kept();
    // Whether the server's entry of the activity already holds this hand-in (taken, its reply
    // lost at the end): a homework of the family's (the only ones it is shown) with as many
    // photos that the entry as last stored (`seen`, before the hand-in) did not have. Without a
    // stored entry it cannot be told, and counts as not there. Clocks are not compared: the
    // server's and the phone's need not agree.
    static bool isOnServer(const HandIn& handIn, const FamilyActiveModel& entry, const std::optional<FamilyActiveModel>& seen);

    static std::filesystem::path folder();
};

}
