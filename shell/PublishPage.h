#pragma once

#include "platform/ui/ViewController.h"
#include "shell/PublishMedia.h"

#include <memory>
#include <vector>

namespace vq {

// What the shell hands to the publish page ("PublishActivityViewController") that the class
// circle builds: the kind of post, the controller to come back to, and the chosen photos.
class PublishPage {
public:
    virtual ~PublishPage() = default;
    virtual void setClassNewsType(int type) = 0;
    virtual void setCurrentRootViewController(const std::shared_ptr<platform::ui::ViewController>& root) = 0;
    virtual void insertMediaImage(const std::vector<PublishMedia>& media) = 0;
};

}
