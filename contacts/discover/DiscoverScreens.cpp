/*
 * Ties four screen keys to factories in the shared `ScreenRegistry`, so code that holds only a key
 * can open a screen without including its class.
 */
#include "contacts/discover/DiscoverScreens.h"

#include "contacts/discover/CollectionViewController.h"
#include "contacts/discover/ConllectionDetailViewController.h"
#include "contacts/discover/DiscoverDetailViewController.h"
#include "contacts/discover/DiscoverKeys.h"
#include "contacts/discover/DiscoverViewController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenKeys.h"

namespace vq {

void registerDiscoverScreens()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    // A factory is registered, not a screen: a controller exists only once the lambda has run.
    registry.registerStoryboard(kScreenDiscover, [] { return DiscoverViewController::make(); });
    registry.registerStoryboard(kScreenDiscoverDetail, [] { return DiscoverDetailViewController::make(); });
    registry.registerStoryboard(kScreenConllectionDetail, [] { return ConllectionDetailViewController::make(); });
    registry.registerStoryboard(kScreenCollection, [] { return CollectionViewController::make(); });
}

}
