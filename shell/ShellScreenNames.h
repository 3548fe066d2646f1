#pragma once

// The names under which the shell finds the screens of the feature subsystems in the screen
// registry (each is the screen's class or storyboard name).

namespace vq {

inline constexpr const char* kScreenClassCircle = "FirstViewController";
inline constexpr const char* kScreenContacts = "MessageTableViewController";
inline constexpr const char* kScreenDiscover = "DiscoverViewController";
inline constexpr const char* kScreenMine = "MineViewController";
inline constexpr const char* kScreenPublish = "PublishActivityViewController";
// The discover article page; the device brand page opens it too.
inline constexpr const char* kScreenDiscoverDetail = "DiscoverDetailViewController";

// Screens the mine tab's grid opens.
inline constexpr const char* kScreenAttendance = "CaleadarViewController";
inline constexpr const char* kScreenFamilyActive = "FamilyActiveTableViewController";
inline constexpr const char* kScreenHomeContact = "HomeContactViewController";
inline constexpr const char* kScreenEquipmentHome = "EquipmentBrandHomeViewController";
inline constexpr const char* kScreenVideoList = "VideoControlListTableViewController";
inline constexpr const char* kScreenMailbox = "PostListViewController";
inline constexpr const char* kScreenTemperature = "TemperatureController";
inline constexpr const char* kScreenCollection = "CollectionViewController";

}
