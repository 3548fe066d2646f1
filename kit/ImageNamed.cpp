#include "kit/ImageNamed.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RecentlyUsed.h"
#include "kit/BgColorManager.h"

#include <map>
#include <mutex>

namespace vq {

namespace {

std::shared_ptr<const platform::Image> decodeBundleImage(const std::string& name)
{
    const auto& bundle = platform::Bundle::mainBundle();
    for (const auto& [suffix, type] : {std::pair{"@2x", "png"}, {"@3x", "png"}, {"", "png"}, {"", "jpg"}}) {
        if (const auto path = bundle.pathForResource(name + suffix, type)) {
            if (auto image = platform::Image::fromFile(path->string()))
                return image;
        }
    }
    return nullptr;
}

// Images are immutable: every cell showing a placeholder or an icon shares one decoded copy
// while any of them holds it. The most recently asked-for ones are also kept while nobody holds
// them, as a cell that is reused lets go of its icons just before it asks for them again.
class BundleImages {
public:
    std::shared_ptr<const platform::Image> find(const std::string& name)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_shared.find(name);
        if (found == m_shared.end())
            return nullptr;
        auto image = found->second.lock();
        if (image && !m_kept.find(name))
            m_kept.insert(name, image);
        return image;
    }

    void add(const std::string& name, const std::shared_ptr<const platform::Image>& image)
    {
        std::lock_guard lock(m_mutex);
        m_shared[name] = image;
        m_kept.insert(name, image);
    }

private:
    static std::size_t bytesOf(const std::string&, const std::shared_ptr<const platform::Image>& image)
    {
        return static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight()) * 4;
    }

    std::mutex m_mutex;
    std::map<std::string, std::weak_ptr<const platform::Image>> m_shared;
    platform::RecentlyUsed<std::string, std::shared_ptr<const platform::Image>> m_kept{48, 8u << 20, &bytesOf};
};

BundleImages& bundleImages()
{
    static BundleImages images;
    return images;
}

}

std::shared_ptr<const platform::Image> bundleImageNamed(const std::string& name)
{
    if (name.empty())
        return nullptr;
    if (auto image = bundleImages().find(name))
        return image;
    auto image = decodeBundleImage(name);
    if (image)
        bundleImages().add(name, image);
    return image;
}

std::shared_ptr<const platform::Image> imageWithName(const std::optional<std::string>& name)
{
    if (name) {
        if (auto image = bundleImageNamed(*name))
            return image;
    }
    return BgColorManager::sharedBgColor().getBgImage(name);
}

}
