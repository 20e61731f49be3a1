#pragma once

#include <QtGlobal>

// The time the program's timing rules go by: a steady count of milliseconds and a way to wait.
// The program runs on the machine's steady clock; a test puts a clock of its own in its place
// with SetClock, so that a rule of a quarter second is checked without waiting for it.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed moment; never goes back.
    virtual qint64 Milliseconds() const = 0;
    virtual void Sleep(qint64 milliseconds) = 0;
};

// The clock in use: the machine's, or the one a test set.
Clock &CurrentClock();
// clock stays in use until it is replaced; nullptr gives the machine's clock back.
void SetClock(Clock *clock);
