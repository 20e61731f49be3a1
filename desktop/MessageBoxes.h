#pragma once

#include <QString>
#include <functional>

// Every box the program shows passes through here, so that a test can read the text and
// give the answer a person would.
enum class BoxKind { Info, Error, Question, ErrorReport };

// The answers a box gives: OK from a box that only tells, Yes or No from a question. A
// test's queued answers use the same numbers.
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

using MessageBoxHandler = std::function<int(BoxKind, const QString &caption, const QString &text)>;

// An empty handler restores the real boxes.
void SetMessageBoxHandler(MessageBoxHandler handler);
int ShowMessageBox(BoxKind kind, const QString &caption, const QString &text);

// The three boxes the program's own checks report through, captioned "Information", "Error"
// and "Question".
void ShowInfo(const QString &text);
void ShowError(const QString &text);
// IDYES or IDNO; the box cannot be closed otherwise.
int AskQuestion(const QString &text);
