/*
 * Keeps one process-wide callback behind a mutex and calls it with an image md5.
 */
#include "kit/QXPhotoSaveReport.h"

#include <mutex>

namespace vq {

namespace {

std::mutex& reporterMutex()
{
    static std::mutex mutex;
    return mutex;
}

QXPhotoSaveReport::Reporter& installed()
{
    static QXPhotoSaveReport::Reporter reporter;
    return reporter;
}

}

void QXPhotoSaveReport::setReporter(Reporter reporter)
{
    std::lock_guard lock(reporterMutex());
    installed() = std::move(reporter);
}

bool QXPhotoSaveReport::hasReporter()
{
    std::lock_guard lock(reporterMutex());
    return bool(installed());
}

void QXPhotoSaveReport::report(const std::string& imageMd5)
{
    Reporter reporter;
    {
        // Only the copy is made under the lock; the call comes after it, so a reporter may itself
        // call setReporter or hasReporter without deadlock.
        std::lock_guard lock(reporterMutex());
        reporter = installed();
    }
    if (reporter)
        reporter(imageMd5);
}

}
