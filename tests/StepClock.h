#pragma once

#include "store/Clock.h"

#include <QList>

// The program's clock while it lives: time stands still until the test moves it, and a wait
// moves it by as long as was asked, at once.
class StepClock : public Clock {
public:
    StepClock() { SetClock(this); }
    ~StepClock() override { SetClock(nullptr); }
    StepClock(const StepClock &) = delete;
    StepClock &operator=(const StepClock &) = delete;

    qint64 Milliseconds() const override { return now; }
    void Sleep(qint64 milliseconds) override
    {
        waits << milliseconds;
        now += qMax<qint64>(0, milliseconds);
    }
    void Advance(qint64 milliseconds) { now += milliseconds; }

    qint64 now = 1000;
    QList<qint64> waits; // every wait asked for, as asked
};
