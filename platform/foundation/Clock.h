#pragma once

#include <atomic>
#include <memory>

namespace platform {

// The source of "now" for the whole process: dates, timers and delayed calls all read it.
// Tests install a VirtualClock so that time moves only when they say so.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since 1970-01-01 00:00:00 UTC.
    virtual double now() const = 0;
    virtual bool isVirtual() const { return false; }

    static Clock& shared();
    // The shared clock, kept alive by the caller: for a thread that reads it while the main
    // thread may install another.
    static std::shared_ptr<Clock> current();
    static void setShared(std::shared_ptr<Clock>);
    // Back to the machine's clock (a test fixture's tear-down).
    static void useSystemClock();
};

class SystemClock : public Clock {
public:
    double now() const override;
};

class VirtualClock : public Clock {
public:
    // A fixed, well-known moment: 2025-12-13 08:00:00 UTC.
    static constexpr double kDefaultStart = 1765612800.0;

    explicit VirtualClock(double start = kDefaultStart) : m_now(start) {}

    double now() const override { return m_now; }
    bool isVirtual() const override { return true; }

    // Moves time forward, running the main run loop's delayed calls and timers as they come due,
    // in due order, each with "now" equal to its due time. Runs on the main thread.
    void advance(double seconds);
    void setNow(double seconds) { m_now = seconds; }

    // Installs a fresh virtual clock as the shared one and returns it.
    static std::shared_ptr<VirtualClock> install(double start = kDefaultStart);

private:
    // Read off the main thread too (a stream's network deadline).
    std::atomic<double> m_now;
};

}
