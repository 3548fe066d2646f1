/*
 * Keeps one alias and receiver, which a later open replaces and close clears, and counts resumes
 * under the same mutex.
 */
#include "platform/devices/FakePushTransport.h"

namespace platform {

void FakePushTransport::open(const std::string& alias, Receiver receiver)
{
    std::lock_guard lock(m_mutex);
    m_alias = alias;
    m_receiver = std::move(receiver);
}

void FakePushTransport::close()
{
    std::lock_guard lock(m_mutex);
    m_alias.clear();
    m_receiver = nullptr;
}

bool FakePushTransport::deliver(std::string payload)
{
    // The copy is called with the lock released, so a receiver may itself open or close the
    // transport without deadlocking.
    Receiver receiver;
    {
        std::lock_guard lock(m_mutex);
        receiver = m_receiver;
    }
    if (!receiver)
        return false;
    receiver(std::move(payload));
    return true;
}

void FakePushTransport::resume()
{
    std::lock_guard lock(m_mutex);
    ++m_resumes;
}

int FakePushTransport::resumes() const
{
    std::lock_guard lock(m_mutex);
    return m_resumes;
}

std::string FakePushTransport::openAlias() const
{
    std::lock_guard lock(m_mutex);
    return m_alias;
}

}
