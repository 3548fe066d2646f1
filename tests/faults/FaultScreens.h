#pragma once

// The root screens a fault row can end on, by their registered names.
namespace faults {

inline constexpr const char* kTabsScreen = "TabBarViewController";
inline constexpr const char* kLoginScreen = "LoginViewController";
inline constexpr const char* kGuideScreen = "GuideViewController";

}
