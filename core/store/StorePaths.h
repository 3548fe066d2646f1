#pragma once

#include <optional>
#include <string>

namespace vq {

// Where the per-user database files live (the documents folder of the sandbox).
std::string storeDocumentsDirectory();
// The signed-in user's id as the login stored it (a number as its text), if any.
std::optional<std::string> storeSignedInUserId();
// The store's console lines.
void storeLog(const std::string& line);

}
