#pragma once

#include "shell/PlaceholderViewController.h"
#include "shell/PublishPage.h"

#include <memory>
#include <vector>

namespace vq {

// Stands in for the publish page until the class circle builds it: keeps what the shell hands
// over and says how many photos came.
class PublishPlaceholderViewController : public PlaceholderViewController, public PublishPage {
public:
    PublishPlaceholderViewController();
    static std::shared_ptr<PublishPlaceholderViewController> make();

    void setClassNewsType(int type) override { m_classNewsType = type; }
    void setCurrentRootViewController(const std::shared_ptr<platform::ui::ViewController>& root) override
    {
        m_currentRootViewController = root;
    }
    void insertMediaImage(const std::vector<PublishMedia>& media) override;

    int classNewsType() const { return m_classNewsType; }
    std::shared_ptr<platform::ui::ViewController> currentRootViewController() const
    {
        return m_currentRootViewController.lock();
    }
    const std::vector<PublishMedia>& media() const { return m_media; }

private:
    int m_classNewsType = 0;
    std::weak_ptr<platform::ui::ViewController> m_currentRootViewController;
    std::vector<PublishMedia> m_media;
};

}
