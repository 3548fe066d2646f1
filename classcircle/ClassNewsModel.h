#pragma once

#include "classcircle/ImageHeightDelegate.h"
#include "classcircle/ThumbupsModel.h"
#include "classcircle/VideoModel.h"
#include "core/net/SendCLassNewsImageModel.h"
#include "platform/graphics/Geometry.h"
#include "platform/json/Json.h"
#include "platform/json/JsonModel.h"
#include "kit/RegularExpressionManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// One class-circle moment: the server's fields, the state the screens keep on it (fold, send)
// and the layout values computed once per record that row heights and cells only read. A post
// still in the outbox is a record without `moment_id` whose photos are `unsentImages`.
struct ClassNewsModel {
    // Server fields
    std::optional<std::string> moment_id;
    std::optional<std::string> pos;
    std::optional<std::string> lable;
    std::optional<std::string> content;
    std::vector<std::string> images;
    std::optional<VideoModel> video;
    std::optional<std::string> creator_id;
    std::optional<std::string> creator_display_name;
    std::optional<std::string> creator_avatar;
    std::optional<std::string> creator_role;
    std::optional<std::string> created_at;
    std::optional<std::string> is_for_school;
    std::optional<std::string> is_for_class;
    std::vector<ThumbupsModel> thumbups;
    std::optional<platform::Json> comments;
    std::optional<platform::Json> gifts;
    std::optional<std::string> is_owner;
    std::optional<std::string> already_thumbup;
    std::optional<double> already_sent_gift;
    std::optional<std::string> already_read;
    std::optional<std::string> readers_count;
    std::optional<std::string> unreaders_count;
    std::optional<std::string> resource_type;
    std::optional<platform::Json> relation_obj;
    std::optional<std::string> approval_at;
    std::optional<std::string> status;

    // The photos of an outbox post, in grid order.
    std::vector<SendCLassNewsImageModel> unsentImages;

    // View state
    bool retry = false;
    bool retrySending = false;
    bool foldOrNot = true;

    // Layout values
    bool islessLimit = false;
    double contentFoldHeight = 0;
    float showImageHeight = 0;
    std::string completionShuoshuo;
    std::vector<RegexFind> attributedDataZK;
    std::weak_ptr<ImageHeightDelegate> mydelegate;
    // The single photo's load for its height: nobody needs it once the record is gone.
    std::shared_ptr<void> photoHeightLoad;

    // Sets completionShuoshuo, attributedDataZK and islessLimit; returns the text height, folded
    // unless `unfold`. The width is not used: the text is laid out at the screen width - 81.
    // Folded, only as much of a long text is laid out as its first lines take.
    float calculateShuoshuoHeightWithWidth(float width, bool unfold);
    // The height of completionShuoshuo unfolded. A long text is laid out in full only when this is
    // first asked for (the parent unfolds the post, or opens it), not for every record listed.
    double contentUnFoldHeight() const;
    void setContentUnFoldHeight(double height) { m_contentUnFoldHeight = height; }
    // Lays a long text out unfolded on a worker thread, its lines in steps; `more` runs on the
    // main thread at each (`first` at the first), once contentUnFoldHeight() and the unfolded text
    // view show the lines there so far without laying the text out there.
    static void layOutUnfoldedAhead(const std::shared_ptr<ClassNewsModel>& record, std::function<void(bool first)> more);
    // Sets and returns showImageHeight from the photos; a single server photo gives 180 here
    // (calculateShowImageHeight in MomentLayout.h corrects the value once the photo is loaded).
    float calculateShowImageHeightNow();

    bool isUnsent() const { return !moment_id || moment_id->empty(); }
    bool hasPhotos() const { return photoCount() > 0; }
    std::size_t photoCount() const { return isUnsent() && !unsentImages.empty() ? unsentImages.size() : images.size(); }
    // The thumbs-up givers once each (by user_id, first appearance, last record of each).
    std::vector<ThumbupsModel> distinctThumbups() const;
    // Their names joined by ",".
    std::string thumbupNames() const;

    // The size of one photo shown alone, from its own size.
    static platform::Size singlePhotoSize(platform::Size image);
    // The longer side of a post's only photo in the feed, in points.
    static constexpr double kSinglePhotoSide = 180;
    // The side of one grid cell on the main screen.
    static double gridSide();
    // The height of a grid of `count` photos.
    static double gridHeight(std::size_t count);

    VQ_JSON_FIELDS(ClassNewsModel, moment_id, pos, (lable, "label_type"), content, images, video, creator_id,
        creator_display_name, creator_avatar, creator_role, created_at, is_for_school, is_for_class, thumbups, comments,
        gifts, is_owner, already_thumbup, already_sent_gift, already_read, readers_count, unreaders_count, resource_type,
        relation_obj, approval_at, status)

private:
    mutable std::optional<double> m_contentUnFoldHeight;
};

using ClassNewsList = std::vector<std::shared_ptr<ClassNewsModel>>;

}
