/*
 * Marks a load cancelled before stopping its task, so callbacks see it.
 */
#include "platform/ui/WebImageOperation.h"

namespace platform::ui {

void WebImageOperation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (m_task)
        m_task->cancel();
    m_task.reset();
}

}
