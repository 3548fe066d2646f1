#pragma once

#include "platform/devices/PhotoLibrary.h"
#include "platform/foundation/RunLoop.h"

#include <memory>
#include <optional>

namespace vqtest {

// An album photo's thumbnail as a grid gets it: made on a worker, awaited on the main loop.
inline std::shared_ptr<const platform::Image> loadedThumbnail(const platform::PhotoLibrary& library,
                                                              const platform::PhotoAsset& asset, platform::Size size)
{
    std::optional<std::shared_ptr<const platform::Image>> thumbnail;
    library.loadThumbnail(asset, size, [&thumbnail](std::shared_ptr<const platform::Image> made) { thumbnail = std::move(made); });
    platform::RunLoop::main().runUntil([&thumbnail] { return thumbnail.has_value(); });
    return thumbnail.value_or(nullptr);
}

}
