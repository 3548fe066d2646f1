#pragma once

#include "platform/foundation/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The free helpers every part of the client calls. They keep no state of their own: what they
// remember lives in the user defaults and in the caches folder. All run on the calling thread.
namespace vq {

// Network flag: the user default "KEYNETWORKSTATE" as an integer, non-zero = reachable; absent
// answers false (the flag persists across starts until the monitor reports).
bool networkIsReachable();

// User defaults. saveUserDefault stores and writes to disk at once (a null value removes the key).
void saveUserDefault(const platform::Value& value, const std::string& key);
std::optional<platform::Value> userDefaultForKey(const std::string& key);
// Every text element becomes a key holding the empty text (kept, not removed); other elements
// are skipped.
void clearUserDefaults(const platform::Value::Array& keys);

// Removes the file or directory tree at every text element; missing or unremovable paths and
// other elements are passed over silently.
void deleteFilesAtPaths(const platform::Value::Array& paths);

// The photos of class-circle posts still being sent: <caches>/tempClassNewsSendImage.
std::filesystem::path tempClassNewsImageFolder();
// Writes the data atomically to the folder joined with `relativePath` ("<created time>/<index>.png"),
// making the directories in between; a file standing where one of those folders belongs is moved
// aside first. A path that would leave the folder is refused. False when the data is not on disk.
bool saveTempClassNewsImage(std::string_view data, const std::string& relativePath);
bool saveTempClassNewsImage(const platform::Bytes& data, const std::string& relativePath);

// A design length scaled for the main screen: x * 0.5 on a phone whose longer side is 736,
// x / 3 on a tablet, x / 2.5 when the longer side is 667, else x / 3.
double scaledLength(double x);

// "CFBundleShortVersionString" and "CFBundleVersion" of the information dictionary.
std::optional<std::string> appShortVersion();
std::optional<std::string> appBuildVersion();
// Numeric ordering of digit runs ("1.10" after "1.9"); true unless a orders before b, and true
// when either is absent.
bool isVersionNotLower(const std::optional<std::string>& a, const std::optional<std::string>& b);

// Absent or empty: the server sends both for "no value".
bool isEmptyText(const std::optional<std::string>& text);

// Every character in U+0000-U+0009, U+000B, U+000C, U+000E-U+001F and U+007F-U+009F becomes one
// space; line feed and carriage return stay. Absent stays absent.
std::optional<std::string> stripControlCharacters(const std::optional<std::string>& text);

}
