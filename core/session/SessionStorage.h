#pragma once

#include "platform/json/Json.h"

#include <optional>
#include <string>

// Where the sessions keep what they can read again: texts in user defaults and their record as
// the last row of their own table.
namespace vq {

// The user default as text; absent or null answers none.
std::optional<std::string> sessionDefaultText(const char* key);
// Stores the text under the key; none removes it.
void saveSessionDefaultText(const std::optional<std::string>& text, const char* key);

// The last row of the table when it holds an object.
std::optional<platform::Json> lastSessionRecord(const char* table);
// Stores the record under its id (nothing is stored without one).
void saveSessionRecord(const platform::Json& record, const std::optional<std::string>& id, const char* table);

}
