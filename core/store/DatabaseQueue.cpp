/*
 * Runs blocks on one database connection under a recursive mutex, so a block may enter again; when
 * the open failed, or after close, blocks are silently skipped.
 */
#include "core/store/DatabaseQueue.h"

namespace vq {

DatabaseQueue::DatabaseQueue(const std::string& path, std::string keptTable)
    : m_path(path)
    , m_db(std::make_unique<Database>(path, std::move(keptTable)))
{
    m_db->open();
}

DatabaseQueue::~DatabaseQueue()
{
    close();
}

void DatabaseQueue::inDatabase(const std::function<void(Database&)>& block)
{
    std::lock_guard lock(m_mutex);
    if (m_db && m_db->isOpen())
        block(*m_db);
}

void DatabaseQueue::close()
{
    std::lock_guard lock(m_mutex);
    if (m_db)
        m_db->close();
    m_db.reset();
}

}
