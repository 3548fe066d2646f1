/*
 * Appends each record as one line, opening and closing the file every time, so nothing is held
 * open between calls.
 */
#include "platform/devices/JsonLinesRecorder.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

JsonLinesRecorder::JsonLinesRecorder(std::string fileName) : m_fileName(std::move(fileName))
{
}

std::filesystem::path JsonLinesRecorder::path() const
{
    return Sandbox::caches() / m_fileName;
}

bool JsonLinesRecorder::record(Json entry) const
{
    Json line = Json::object();
    line["time"] = Clock::shared().now();
    // Copied after the time is set, so an entry with its own "time" replaces the clock's.
    for (auto& [name, value] : entry.items())
        line[name] = value;
    const std::string text = json::dump(line) + "\n";
    const std::string target = path().string();
    // Owner-only, appended in one write so concurrent records never interleave within a line.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::write("record: cannot open " + m_fileName);
        return false;
    }
    // A short write counts as a failure too, though the bytes already written stay in the file.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written)
        Log::write("record: cannot write " + m_fileName);
    return written;
}

}
