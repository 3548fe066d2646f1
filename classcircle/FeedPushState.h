#pragma once

#include "classcircle/ClassNewsGeTuiVIew.h"
#include "classcircle/ClassNewsModel.h"
#include "core/push/GeTuiResultModel.h"
#include "platform/json/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vq {

// What the class circle's stored push messages (service "1") announce on the feed: the first
// tab's badge for new moments, the notice bar for new notices, the banner for interactions with
// the parent's moments, and their clearing from the store once read. The feed screen holds it
// and keeps its table, tab item and title: this class answers with badge values and views that
// the screen places. Main thread only.
class FeedPushState {
public:
    // The stored messages of the class circle split by the integer value of their operate type,
    // each group in the store's read order; other types are dropped.
    struct Stored {
        std::vector<platform::Json> newMoments;    // 1
        std::vector<platform::Json> notices;       // 2
        std::vector<platform::Json> interactions;  // 3
    };
    static Stored readStored();

    // Interactions waiting to be read, as last read from the store (`GeTuiArray` on the screen).
    const std::vector<platform::Json>& interactions() const { return m_interactions; }
    bool hasInteractions() const { return !m_interactions.empty(); }
    // New-moment messages last read (`InformationArray` on the screen).
    const std::vector<GeTuiResultModel>& newMoments() const { return m_newMoments; }

    // Interactions become the waiting ones; the badge value is then their count.
    void setInteractions(std::vector<platform::Json> messages);
    std::string interactionBadge() const;
    // New moments are kept; the badge value they call for: the interactions' count while some
    // wait, else a dot when the newest cached moment comes before the last announced one (as
    // text) or nothing is cached, else hidden.
    std::string takeNewMoments(const std::vector<platform::Json>& messages);
    // The badge once the interactions are read: hidden, or a dot while new moments wait.
    std::string badgeAfterInteractionsRead() const;

    // The banner over the feed while interactions wait: the last sender's avatar and the count in
    // its bubble, whose tap goes to `delegate`. Null when none waits.
    std::shared_ptr<ClassNewsGeTuiVIew> makeBanner(double width, std::weak_ptr<ClassNewsGeTuiVIewDelegate> delegate) const;
    // The waiting interactions on a moment become its thumbs-up, each sender named once.
    void addInteractionThumbups(ClassNewsModel& entry) const;

    // The notice bar (`checkLabel`), built on `parent` hidden; a tap on it runs `onTap`.
    void buildNoticeBar(platform::ui::View& parent, std::function<void()> onTap);
    const std::shared_ptr<platform::ui::Label>& noticeBar() const { return m_noticeBar; }
    void showNoticeBar(std::size_t count);
    static constexpr double kNoticeBarHeight = 50;

    // Read: the notices (the bar hides), the interactions (they are forgotten) and, before a
    // pull-down, the new moments; each is cleared from the store.
    void clearNotices();
    void clearInteractions();
    void clearNewMoments();

private:
    std::vector<platform::Json> m_interactions;
    std::vector<GeTuiResultModel> m_interactionModels;
    std::vector<GeTuiResultModel> m_newMoments;
    std::shared_ptr<platform::ui::Label> m_noticeBar;
};

}
