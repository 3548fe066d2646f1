#pragma once

#include <string>

namespace vq {

// Where the per-user database files live (the documents folder of the sandbox).
std::string storeDocumentsDirectory();
// The store's one console line.
void storeLog(const std::string& line);

}
