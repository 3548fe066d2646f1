#pragma once

#include "platform/net/HttpTask.h"

#include <memory>

namespace platform::ui {

// One image load of the web image manager. Cancelling stops its download; a cancelled load
// calls no completion.
class WebImageOperation {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    // The manager's side.
    void setDownloadTask(std::shared_ptr<HttpTask> task) { m_task = std::move(task); }

private:
    bool m_cancelled = false;
    std::shared_ptr<HttpTask> m_task;
};

}
