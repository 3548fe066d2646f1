#include "core/util/UIHelpers.h"

#include "core/util/Helpers.h"
#include "platform/ui/AlertView.h"

#include <filesystem>
#include <system_error>

namespace vq {

void showAlert(const std::string& title, const std::string& message)
{
    platform::ui::AlertView::make(title, message, {}, std::string("好的"))->show();
}

void showNoNetworkAlert()
{
    showAlert("没有互联网连接", "您现在没有连接到互联网。请检查一下您的网络连接，再试一次。");
}

platform::Font scaledSystemFont(double x)
{
    return platform::Font::systemFont(scaledLength(x));
}

std::vector<std::shared_ptr<const platform::Image>> loadTempClassNewsImages(const std::string& relativePath)
{
    namespace fs = std::filesystem;
    std::vector<std::shared_ptr<const platform::Image>> images;
    // Only what lies inside the folder: no absolute paths, no way up.
    const fs::path relative(relativePath);
    if (relative.is_absolute())
        return images;
    for (const auto& part : relative)
        if (part == "..")
            return images;
    const fs::path path = tempClassNewsImageFolder().string() + "/" + relativePath;
    std::error_code error;
    if (fs::is_directory(path, error)) {
        for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
            if (auto image = platform::Image::fromFile(it->path().string()))
                images.push_back(std::move(image));
        return images;
    }
    if (auto image = platform::Image::fromFile(path.string()))
        images.push_back(std::move(image));
    return images;
}

}
