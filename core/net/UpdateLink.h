#pragma once

#include <functional>
#include <string>

namespace vq {

// The download address of a newer build, followed as this desktop can: a web address goes to the
// link opener (the desktop's browser); any other (the phone's install link) cannot be opened here,
// and an alert says so in the parent's words. Main thread.
namespace UpdateLink {

constexpr const char* kCannotOpenTitle = "无法打开下载地址";
constexpr const char* kCannotOpenMessage = "这个下载地址只能在手机上打开，无法在本机打开。";

void follow(const std::string& link, const std::function<void(const std::string& address)>& open);

}

}
