/*
 * Builds a repeatable feed and the surroundings it needs: a temporary sandbox, a run loop, an
 * identity and a filled image cache. The first call to setting() prepares all of it, records and
 * layouts included, and later calls return the same instance. A Feed over the held list then
 * serves those records to a table. Every value derives from the moment's index, so runs scroll the
 * same content.
 */
#pragma once

// A class-circle feed of 200 moments as the benchmarks scroll it: the records with their layout,
// grid photos in the image cache, and a table's data source of one moment per section.
#include "classcircle/ClassNewsBusiness.h"
#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/FeedRowHeight.h"
#include "classcircle/MomentAddresses.h"
#include "classcircle/MomentLayout.h"
#include "core/net/RequestEnvironment.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/ImageContext.h"
#include "platform/json/JsonMapper.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/WebImageManager.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace feedbench {

using namespace platform;

constexpr int kHeld = 200;
constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
inline constexpr const char* kText = "今天的户外活动很成功，孩子们在草地上做游戏、放风筝，回家后请家长和孩子聊一聊今天的收获。电话13812345678[em:3:]";

inline Json momentJson(int i)
{
    Json images = Json::array();
    // Every fourth moment has no photos, the others two to four. For i = 11 the count is 11 % 3 +
    // 2 = 4, and the names wrap from photo-37, 38 and 39 to photo-0. The modulus must match the 40
    // photos Setting caches.
    for (int k = 0; k < (i % 4 == 0 ? 0 : (i % 3) + 2); ++k)
        images.push_back("photo-" + std::to_string((i * 7 + k) % 40));
    Json thumbups = Json::array();
    for (int k = 0; k < i % 3; ++k)
        thumbups.push_back(Json{{"thumbup_id", "t" + std::to_string(k)}, {"user_id", "u" + std::to_string(k)},
            {"user_display_name", "家长" + std::to_string(k)}, {"created_at", "1765000000000"}});
    char pos[32];
    // Padded to 13 digits so that text order equals number order: i = 0 gives "0000000100000".
    std::snprintf(pos, sizeof pos, "%013d", 100000 + i);
    return Json{{"moment_id", "m-" + std::to_string(i)}, {"pos", pos}, {"label_type", std::to_string(1 + i % 4)},
        {"content", kText}, {"images", images}, {"creator_id", "t-1"}, {"creator_display_name", "张老师"},
        {"creator_avatar", "avatar-t-1"}, {"creator_role", "3"}, {"created_at", "1765000000000"}, {"thumbups", thumbups},
        {"is_owner", "0"}, {"already_thumbup", "0"}, {"resource_type", "0"}};
}

struct Setting {
    Setting()
    {
        // The process id keeps benchmarks running side by side out of each other's directory,
        // which the destructor deletes.
        root = std::filesystem::temp_directory_path() / ("vq-bench-feed-" + std::to_string(getpid()));
        std::filesystem::create_directories(root);
        Sandbox::setRoot(root);
        // Binds to whichever thread calls setting() first, so make that call on the thread that
        // will run the loop.
        RunLoop::main().bindToCurrentThread();
        vq::RequestEnvironment::updateConfig(Json{{"env_configs", {{"zimg_download_endpoint", "http://127.0.0.1:9/zimg"}}}});
        vq::ParentInfoCenter::sharedParentInfoCenter().saveUserIdentifie(Json{{"access_token", "t"}, {"current_user_id", "10001"}});
        // Grid thumbnails and avatars come from the memory cache, as on a feed scrolled before.
        auto& cache = ui::WebImageManager::sharedManager().imageCache();
        for (int p = 0; p < 40; ++p) {
            ImageContext context({111, 111}, 1, true);
            context.fillRect({0, 0, 111, 111}, Color::rgb(p / 40.0, 0.6, 0.8));
            const auto image = context.image();
            // Stored under the thumbnail's address at width 111; a lookup for another photo or
            // address misses.
            cache.storeImage(image, {}, vq::thumbnailAddress("photo-" + std::to_string(p), 111), false);
            photo = image;
        }
        ImageContext avatar({48, 48}, 2, true);
        avatar.fillRect({0, 0, 48, 48}, Color::rgb(0.95, 0.6, 0.7));
        cache.storeImage(avatar.image(), {}, vq::avatarAddress("avatar-t-1"), false);
        // Comes last, so the layouts are prepared with configuration and identity already in
        // place.
        held = makeHeld();
    }
    ~Setting() { std::filesystem::remove_all(root); }

    static vq::ClassNewsList makeHeld()
    {
        vq::ClassNewsList list;
        // Counts down, so the list starts with m-199, the highest pos, and ends with m-0.
        for (int i = kHeld - 1; i >= 0; --i) {
            auto record = std::make_shared<vq::ClassNewsModel>(platform::json::mapObject<vq::ClassNewsModel>(momentJson(i)));
            // Done ahead for each record, before a table asks for any row.
            vq::prepareMomentLayout(record, {});
            list.push_back(record);
        }
        return list;
    }

    std::filesystem::path root;
    std::shared_ptr<const Image> photo;
    vq::ClassNewsList held;
};

inline Setting& setting()
{
    static Setting instance;
    return instance;
}

class Feed : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // Keeps a reference, so the list must outlive the Feed; a temporary would dangle.
    // setting().held lasts until the program exits.
    explicit Feed(const vq::ClassNewsList& list) : m_list(list) {}
    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(m_list.size()); }
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override
    {
        // The cast is unchecked: the table must have "cell" registered as a ClassNewsTableViewCell
        // before it loads rows.
        auto cell = std::static_pointer_cast<vq::ClassNewsTableViewCell>(table.dequeueReusableCell("cell"));
        cell->setClassNenwsModel(m_list[static_cast<std::size_t>(path.section)]);
        return cell;
    }
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override
    {
        // Measured at kWidth whatever the table's own width, so heights fit only a table 375 wide.
        return vq::feedRowHeight(*m_list[static_cast<std::size_t>(path.section)], kWidth);
    }
    // With the footer this adds 10.1 per section, or 2020 over the 200 moments, to the height of
    // the rows.
    double heightForHeaderInSection(ui::TableView&, int) override { return 0.1; }
    double heightForFooterInSection(ui::TableView&, int) override { return 10; }

private:
    const vq::ClassNewsList& m_list;
};

}
