#pragma once

#include "account/MineModel.h"
#include "core/config/RightControls.h"
#include "core/store/MyEquipmentResult.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenKey.h"
#include "platform/ui/ViewController.h"
#include "kit/CustomImageView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The "mine" tab: the current child's header (avatar, name, class), the grid of the features the
// rights allow with red dots from the stored push messages, the tab's badge, and the ways to the
// settings and to the avatar change. Observes the foreground refresh, the safety-bus notice and
// the new avatar from its creation on.
class MineViewController : public platform::ui::ViewController,
                           public platform::ui::CollectionViewDataSource,
                           public platform::ui::CollectionViewDelegate {
public:
    MineViewController();
    ~MineViewController() override;
    static std::shared_ptr<MineViewController> make();
    std::string className() const override { return "MineViewController"; }

    const std::vector<MineModel>& mineList() const { return m_mineList; }
    double itemHeight() const { return m_itemHeight; }
    double topviewConstraintH() const { return m_topviewConstraintH; }

    void setupChildInfo();
    void setupMenuData();
    void setupHeight();
    void collectView();
    void handleRights();
    void handleFeatureVisibleControl(const std::optional<FeatureControl>& feature, unsigned moduleIndex);
    using OpenMethod = void (MineViewController::*)();
    void handleFeatureActionControl(const std::optional<FeatureControl>& feature, OpenMethod defautlAction);
    void handleRedDotRemind();
    void updateIcon(const platform::Notification& notification);
    void safebusNotice();
    void editIcon();
    // Uploads the 200 x 200 picture as the child's avatar. Once started it finishes or says it
    // failed whether or not a mine tab is still there: the tabs show the new avatar through
    // kNotificationUpdateIconView and the session's child. Either way the child's kept avatar
    // (UnsentAvatar, kept at the cropper's 完成) is let go; a session that ends first leaves it,
    // and the next mine tab of the child sends it again.
    static void uploadImage(const std::shared_ptr<const platform::Image>& picture);
    void setButtonClick();

    void showAttdance();
    void showBehaviorRecord();
    void showVideoMonitor();
    void showLeaderPost();
    void showTemperature();
    void showCollection();
    void showMemeberBusiness();
    void showSafeCar();

    std::shared_ptr<CustomImageView> iconView() const { return m_iconView; }
    std::shared_ptr<platform::ui::Label> nameLabel() const { return m_name; }
    std::shared_ptr<platform::ui::Label> classNameLabel() const { return m_className; }
    std::shared_ptr<platform::ui::CollectionView> collectinView() const { return m_collectinView; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfItemsInSection(platform::ui::CollectionView&, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(platform::ui::CollectionView&,
                                                                             platform::ui::IndexPath) override;
    void didSelectItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) override;
    std::optional<platform::Size> sizeForItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) override;

private:
    void observe();
    void openScreen(platform::ui::ScreenKey key, const std::optional<std::string>& title = std::nullopt);
    std::optional<MineControl> mineRights() const;
    const std::vector<MyEquipmentResult>& deciceArr();

    std::vector<MineModel> m_mineList;
    std::optional<std::vector<MyEquipmentResult>> m_deciceArr;
    double m_itemHeight = 0;
    double m_topviewConstraintH = 240;
    double m_iconViewHeightConstraint = 0;
    double m_iconViewTopConstraint = 0;
    std::shared_ptr<platform::ui::View> m_iconBackgroundView;
    std::shared_ptr<CustomImageView> m_iconView;
    std::shared_ptr<platform::ui::Label> m_name;
    std::shared_ptr<platform::ui::Label> m_className;
    std::shared_ptr<platform::ui::Button> m_settingBtn;
    std::shared_ptr<platform::ui::CollectionView> m_collectinView;
};

}
