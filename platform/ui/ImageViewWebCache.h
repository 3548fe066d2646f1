#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/WebImageManager.h"

#include <memory>
#include <string>

namespace platform::ui {

// Loads an address into an image view: the placeholder shows at once, the image replaces it when
// it arrives (a failure leaves the placeholder), then the completion runs. The picture is decoded
// off the main thread into the pixels the view's bounds take at the window's scale (the screen's,
// before the view's first layout). A new load into the
// same view cancels the one running. The view is held weakly.
void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url,
                     std::shared_ptr<const Image> placeholder = {}, unsigned options = 0,
                     WebImageManager::Completed completed = {}, WebImageManager::Progress progress = {},
                     WebImageManager& manager = WebImageManager::sharedManager());

void cancelCurrentImageLoad(const ImageView& view);

}
