#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

namespace vq {

// Loads an address into an image view the way the photo browser does (a failed address is
// tried again, at low priority), showing the placeholder until the image arrives.
void setImageURL(const std::shared_ptr<platform::ui::ImageView>& view, const std::string& url,
                 std::shared_ptr<const platform::Image> placeholder);
// The same from a text address.
void setImageURLStr(const std::shared_ptr<platform::ui::ImageView>& view, const std::string& url,
                    std::shared_ptr<const platform::Image> placeholder);
// Downloads the address into the image cache, without a view and without a completion.
void downloadWithURL(const std::string& url);

}
