/*
 * Gives the timing rules the clock in use: by default the machine's steady clock, which sleeps the
 * calling thread. SetClock swaps in another clock through an atomic pointer that any thread reads.
 */
#include "store/Clock.h"

#include <QThread>

#include <atomic>
#include <chrono>

namespace {

class SteadyClock : public Clock {
public:
    qint64 Milliseconds() const override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    }
    void Sleep(qint64 milliseconds) override
    {
        // A zero or negative wait returns at once, so the cast to unsigned only ever sees a
        // positive count.
        if (milliseconds > 0)
            QThread::msleep(static_cast<unsigned long>(milliseconds));
    }
};

SteadyClock machineClock;
// Read by whichever thread times its work.
std::atomic<Clock *> current{&machineClock};

} // namespace

Clock &CurrentClock()
{
    return *current.load();
}

void SetClock(Clock *clock)
{
    // The clock is stored as a plain pointer, not owned, so the caller keeps it alive while it is
    // in use.
    current.store(clock ? clock : &machineClock);
}
