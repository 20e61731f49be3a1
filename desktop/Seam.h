#pragma once

#include <functional>
#include <utility>

// A step where the program reaches a person or something outside itself (a message box, a
// modal dialog, a file dialog, the desktop's opener, the messenger, the printer). It runs
// the program's own step unless a test has put a stand-in in its place, so that tests drive
// the real windows and still answer for the person and the world outside.
template <typename Signature>
class Seam;

template <typename Result, typename... Arguments>
class Seam<Result(Arguments...)> {
public:
    using Function = std::function<Result(Arguments...)>;

    explicit Seam(Function own)
        : m_own(std::move(own))
    {
    }

    // An empty stand-in gives the step back to the program.
    void Replace(Function standIn) { m_standIn = std::move(standIn); }

    Result operator()(Arguments... arguments) const
    {
        const Function &step = m_standIn ? m_standIn : m_own;
        return step(std::forward<Arguments>(arguments)...);
    }

private:
    Function m_own;
    Function m_standIn;
};
