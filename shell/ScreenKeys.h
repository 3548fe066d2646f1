#pragma once

#include "platform/ui/ScreenKey.h"

// The keys of the screens that one subsystem opens and another registers: the tabs, the pages the
// mine tab's grid opens, the publish page. Each screen has one key, named by both sides, so the
// compiler checks that they agree (the value is the screen's class or storyboard name). Keys a
// subsystem uses alone stay among its own keys.

namespace vq {

inline constexpr platform::ui::ScreenKey kScreenClassCircle{"FirstViewController"};
inline constexpr platform::ui::ScreenKey kScreenContacts{"MessageTableViewController"};
inline constexpr platform::ui::ScreenKey kScreenDiscover{"DiscoverViewController"};
inline constexpr platform::ui::ScreenKey kScreenMine{"MineViewController"};
inline constexpr platform::ui::ScreenKey kScreenPublish{"PublishActivityViewController"};
// The discover article page; the device brand page opens it too.
inline constexpr platform::ui::ScreenKey kScreenDiscoverDetail{"DiscoverDetailViewController"};

// Screens the mine tab's grid opens.
inline constexpr platform::ui::ScreenKey kScreenAttendance{"CaleadarViewController"};
inline constexpr platform::ui::ScreenKey kScreenFamilyActive{"FamilyActiveTableViewController"};
inline constexpr platform::ui::ScreenKey kScreenHomeContact{"HomeContactViewController"};
inline constexpr platform::ui::ScreenKey kScreenEquipmentHome{"EquipmentBrandHomeViewController"};
inline constexpr platform::ui::ScreenKey kScreenVideoList{"VideoControlListTableViewController"};
inline constexpr platform::ui::ScreenKey kScreenMailbox{"PostListViewController"};
inline constexpr platform::ui::ScreenKey kScreenTemperature{"TemperatureController"};
inline constexpr platform::ui::ScreenKey kScreenCollection{"CollectionViewController"};

}
