#pragma once

#include <utility>

// Puts a test's stand-in in the place of one of the program's seams for as long as it
// lives, and gives the step back to the program when it goes.
template <typename Handler>
class StandIn {
public:
    StandIn(void (*replace)(Handler), Handler standIn)
        : m_replace(replace)
    {
        m_replace(std::move(standIn));
    }
    ~StandIn() { m_replace({}); }
    StandIn(const StandIn &) = delete;
    StandIn &operator=(const StandIn &) = delete;

private:
    void (*m_replace)(Handler);
};
