#pragma once

#include "classcircle/familyactive/FamilyActiveBussiness.h"
#include "classcircle/familyactive/Keys.h"
#include "core/store/StoreKeys.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Color.h"
#include "platform/json/JsonMapper.h"
#include "tests/support/RequestRoadFixture.h"

#include <atomic>
#include <string>
#include <vector>

namespace vqtest {

// The family-activity road against the stand-in server, the demo family signed in (child 20001).
class FamilyActiveRoadTest : public RequestRoadTest {
protected:
    static constexpr const char* kChildId = "20001";

    void SetUp() override
    {
        RequestRoadTest::SetUp();
        signIn("family-token", "10001", platform::Json::array({child(kChildId, "李小明", "30001")}));
    }

    static std::shared_ptr<const platform::Image> photo(double red)
    {
        return platform::Image::solid(platform::Color::rgb(red, 0.4, 0.2), platform::Size{24, 16});
    }

    static vq::FamilyActivePublishInterface handIn(const std::string& activity, std::vector<double> photoShades)
    {
        vq::FamilyActivePublishInterface interface;
        interface.init();
        interface.activity_id = activity;
        interface.resource_type = vq::kResourceTypePhotos;
        interface.sync_to_moment = vq::kSyncToMomentOn;
        // The list is optional and must exist before the loop pushes into it; with no shades the
        // hand-in carries an empty list, not a missing one.
        interface.images.emplace();
        for (double shade : photoShades) {
            vq::FamilyActivePublishInterfaceImageModel image;
            image.photo = photo(shade);
            // Shade 0.5 gives "IMG_5.JPG". The product is cut to a whole number, so 0.9 and 0.95
            // would both be named "IMG_9.JPG".
            image.name = "IMG_" + std::to_string(int(shade * 10)) + ".JPG";
            interface.images->push_back(image);
        }
        return interface;
    }

    struct HandInOutcome {
        bool done = false;
        bool succeeded = false;
        std::optional<std::string> failureText;
    };

    // Runs the hand-in on a global queue, as the screens do, until one callback has run.
    HandInOutcome send(vq::FamilyActivePublishInterface interface)
    {
        // Shared with both callbacks, so one that runs after the wait has given up still writes to
        // live memory.
        auto outcome = std::make_shared<HandInOutcome>();
        platform::dispatch::globalQueue().async([interface = std::move(interface), outcome] {
            vq::FamilyActiveBussiness::sendFamilyActiveListToServerWithInterface(interface,
                [outcome](const vq::RequestBaseResult&) { outcome->succeeded = outcome->done = true; },
                [outcome](const std::optional<std::string>& text) {
                    outcome->failureText = text;
                    outcome->done = true;
                });
        });
        EXPECT_TRUE(loop().runUntil([&] { return outcome->done; }));
        // If the wait ran out, `done` and `succeeded` are both still false here.
        return *outcome;
    }

    vq::FamilyActiveBussiness::Entries listPage(const vq::FamilyActiveInterface& interface)
    {
        auto outcome = run<vq::FamilyActiveBussiness::Entries>([&](auto success, auto failure) {
            vq::FamilyActiveBussiness::getFamilyActivitiesFromServerWithInterface(interface, success, failure);
        });
        EXPECT_FALSE(outcome.failed) << outcome.failureText.value_or("");
        // A failed request yields an empty page after the recorded failure, so an empty result
        // alone does not prove that the server had no entries.
        return outcome.reply.value_or(vq::FamilyActiveBussiness::Entries{});
    }

    static vq::FamilyActiveInterface cursors(std::optional<std::string> maxPos, std::optional<std::string> minPos)
    {
        vq::FamilyActiveInterface interface;
        interface.init();
        interface.max_pos = std::move(maxPos);
        interface.min_pos = std::move(minPos);
        return interface;
    }

    // An entry without an id becomes "?", which keeps the positions in step with the page.
    static std::vector<std::string> ids(const vq::FamilyActiveBussiness::Entries& entries)
    {
        std::vector<std::string> list;
        for (const auto& entry : entries)
            list.push_back(entry._id.value_or("?"));
        return list;
    }
};

}
