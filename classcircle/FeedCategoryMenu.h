#pragma once

#include "classcircle/MxlPopBox.h"
#include "platform/ui/Button.h"
#include "kit/LeftTitle.h"

#include <functional>
#include <memory>

namespace vq {

// The class circle's title button and the category menu it opens: the pop box under the
// navigation bar over the key window, with a clear backdrop behind it that closes it. The tag of
// the entry chosen goes to the feed, which filters by it.
class FeedCategoryMenu : public MxlPopClikeDelegate, public std::enable_shared_from_this<FeedCategoryMenu> {
public:
    static std::shared_ptr<FeedCategoryMenu> make(std::function<void(long tag)> choose);
    ~FeedCategoryMenu() override;

    const std::shared_ptr<LeftTitle>& classHeadButton() const { return m_classHeadButton; }
    const std::shared_ptr<MxlPopBox>& popBox() const { return m_popBox; }
    const std::shared_ptr<platform::ui::Button>& bgButton() const { return m_bgButton; }

    // A fresh backdrop over the key window, hidden.
    void buildBackdrop();
    // The title button's tap: opens the menu, or closes it when it was open.
    void classButtonClike();
    // The backdrop's tap: closes the menu.
    void bgclike();
    void closePopBox();
    void MxlPopClike(platform::ui::Button& entry) override;

private:
    void buildTitleButton();

    std::function<void(long tag)> m_choose;
    std::shared_ptr<LeftTitle> m_classHeadButton;
    std::shared_ptr<MxlPopBox> m_popBox;
    std::shared_ptr<platform::ui::Button> m_bgButton;
};

}
