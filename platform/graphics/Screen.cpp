/*
 * Holds one process-wide set of screen values, each read and written under a mutex so threads can
 * share it.
 */
#include "platform/graphics/Screen.h"

namespace platform {

Screen& Screen::main()
{
    static Screen screen;
    return screen;
}

Size Screen::size() const
{
    // Each getter locks on its own, so a change can fall between reading the size and the scale.
    std::lock_guard lock(m_mutex);
    return m_size;
}

double Screen::scale() const
{
    std::lock_guard lock(m_mutex);
    return m_scale;
}

UserInterfaceIdiom Screen::idiom() const
{
    std::lock_guard lock(m_mutex);
    return m_idiom;
}

void Screen::setSize(Size size)
{
    std::lock_guard lock(m_mutex);
    m_size = size;
}

void Screen::setScale(double scale)
{
    std::lock_guard lock(m_mutex);
    m_scale = scale;
}

void Screen::setIdiom(UserInterfaceIdiom idiom)
{
    std::lock_guard lock(m_mutex);
    m_idiom = idiom;
}

void Screen::reset()
{
    // One lock covers all three values.
    std::lock_guard lock(m_mutex);
    m_size = kDefaultSize;
    m_scale = kDefaultScale;
    m_idiom = UserInterfaceIdiom::Phone;
}

}
