#pragma once

namespace platform {

// How far one direction of a transfer has come, in bytes.
struct TransferProgress {
    long long completedUnitCount = 0;
    // -1 while the total is unknown (a reply without a length, a body streamed without one).
    long long totalUnitCount = -1;

    // completed / total: exactly 1 once every byte of a known total has gone; 0 while the total
    // is unknown.
    double fractionCompleted() const
    {
        if (totalUnitCount <= 0)
            return 0;
        return static_cast<double>(completedUnitCount) / static_cast<double>(totalUnitCount);
    }
};

}
