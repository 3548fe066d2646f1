#pragma once

#include "core/config/RightControls.h"
#include "platform/devices/CameraController.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/devices/PhotoPickerController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TabBarController.h"
#include "shell/ParentTabBar.h"
#include "shell/ParentTabBarDelegate.h"
#include "shell/PublishMedia.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The home of a signed-in parent: four tabs (class circle, contacts, discover, mine), each in its
// own navigation stack, under the custom bar with the raised publish button. Other screens steer
// it by notification: "KEYJUMPTOOTHERVC" selects a tab, "KEYTABBARREMOVESYS" takes away the
// platform's tab buttons again.
class TabBarViewController : public platform::ui::TabBarController, public ParentTabBarDelegate {
public:
    static constexpr int kMaximumAlbumPhotos = 9;
    // The publish menu's item indexes.
    static constexpr long kMenuCamera = 1;
    static constexpr long kMenuAlbum = 2;

    using CameraFactory = std::function<std::shared_ptr<platform::CameraController>()>;
    using PhotoLibraryFactory = std::function<std::shared_ptr<platform::PhotoLibrary>()>;

    TabBarViewController();
    ~TabBarViewController() override;
    // A shell with its four tabs, tab 0 selected.
    static std::shared_ptr<TabBarViewController> make();
    std::string className() const override { return "TabBarViewController"; }

    // The devices the publish road uses (the machine's camera and album unless set; empty resets).
    static void setCameraFactory(CameraFactory factory);
    static void setPhotoLibraryFactory(PhotoLibraryFactory factory);

    std::shared_ptr<ParentTabBar> myTabBar() const { return m_myTabBar.lock(); }
    // The photos handed to the last publish page.
    const std::vector<PublishMedia>& photoImags() const { return m_photoImags; }

    void addChildViewControllers();
    void addChildViewController(const std::shared_ptr<platform::ui::ViewController>& screen, const std::string& title,
                                const std::string& normalImg, const std::string& selectedImg);
    // Takes the platform's own tab buttons off the system bar.
    void removeSysTabarButton();
    void jumpTOVC(const platform::Notification& notification);
    void hidenTabbar(const platform::Notification& notification);
    // False when the feature's strategy ran instead of the action.
    bool handleFeatureActionControl(const std::optional<FeatureControl>& feature);

    void parentTabBarDidClickButton(ParentTabBar& bar, long from, long to) override;
    void plusBtnCilck() override;
    // The publish menu's choice (kMenuCamera, or the album for any other index).
    void publishMenuDidSelect(long index);
    void imagePickerControllerDidFinishPickingMedia(platform::CameraController& picker,
                                                    const std::shared_ptr<const platform::Image>& image);
    void photoPickerDidFinishPicking(platform::PhotoPickerController& picker, std::shared_ptr<platform::PickedPhotos> picked);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

private:
    void showCamera();
    void showAlbum();
    void presentPublishPage(const std::shared_ptr<platform::ui::ViewController>& from, bool albumRoad);

    std::weak_ptr<ParentTabBar> m_myTabBar;
    std::vector<PublishMedia> m_photoImags;
    bool m_publishPending = false;  // the picker is closing to make way for the publish page
};

}
