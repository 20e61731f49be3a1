#pragma once

#include <QString>
#include <functional>
#include <utility>

// How an error that no command handles reaches the user: its own text, from the engine, the
// messenger or the printer, in a stop box under the program's name. The text is made a
// sentence by a full stop unless it already ends a sentence ("." "?" "!" "…") or in a sign
// that sorts before the full stop.
QString WithFullStop(const QString &message);
void ShowErrorReport(const QString &message);

// Runs one event handler to its end. Whatever it throws, of any type, is reported here, so
// no exception ever crosses a Qt frame and the program goes on with its next event.
void RunGuarded(const std::function<void()> &handler);

// Wraps a member handler for connect(): the signal's arguments are not passed on.
template <typename Object>
auto Guarded(Object *object, void (Object::*handler)())
{
    return [object, handler](auto &&...) { RunGuarded([object, handler] { (object->*handler)(); }); };
}
