#pragma once

#include "core/store/Database.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace vq {

// The one serial queue of a database file: every block runs alone and to its end before its
// caller continues. Like a synchronous dispatch onto a serial queue, the block runs on the
// calling thread while the queue is held, so a statement costs no thread hand-off.
class DatabaseQueue {
public:
    // `keptTable`: see Database.
    explicit DatabaseQueue(const std::string& path, std::string keptTable = {});
    ~DatabaseQueue();
    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    void inDatabase(const std::function<void(Database&)>& block);
    void close();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::recursive_mutex m_mutex;
    std::unique_ptr<Database> m_db;
};

}
