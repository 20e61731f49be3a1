#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// Lets a window see every key pressed in it before the focused control does; the key then
// goes on to the control. A field of several lines keeps its line-break keys to itself.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    KeyPreview(QWidget *window, std::function<void(QKeyEvent *)> onKeyDown);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void(QKeyEvent *)> m_onKeyDown;
};

// True for the Enter key of either the main block or the keypad.
bool IsEnterKey(const QKeyEvent *event);
// Ctrl+Enter or Shift+Enter, which break the line in a field of several lines.
bool IsLineBreakKey(const QKeyEvent *event);
