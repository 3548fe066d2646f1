#pragma once

#include "platform/json/Json.h"

#include <filesystem>
#include <string>

namespace platform {

// Appends one JSON object per line to a file under the sandbox's caches, each with the shared
// clock's "time". Callers keep secrets out of what they hand in.
class JsonLinesRecorder {
public:
    explicit JsonLinesRecorder(std::string fileName);

    // False (with a log line) when the file cannot be written.
    bool record(Json entry) const;
    std::filesystem::path path() const;

private:
    std::string m_fileName;
};

}
