#include "ui/editor/InputLimit.h"

#include "ui/ContactFields.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <limits>

namespace {

const char *const LimitProperty = "InputLimit";
// What the memo may hold now: its limit, or the longer value it was loaded with.
const char *const HoldProperty = "InputHold";

// The stored length: each line break of a several-line field is kept as two characters.
int storedLength(const QPlainTextEdit *memo)
{
    return memo->document()->characterCount() - 1 + memo->document()->blockCount() - 1;
}

// The line edit's own limit counts halves of characters and keeps the first half of one
// that does not fit: that half is taken back as soon as the edit that cut it ends.
class LineLimit : public QObject {
public:
    explicit LineLimit(QLineEdit *edit)
        : QObject(edit)
        , m_edit(edit)
    {
        connect(edit, &QLineEdit::textEdited, this, &LineLimit::edited);
    }

private:
    void edited()
    {
        const QString text = m_edit->text();
        const int cursor = m_edit->cursorPosition();
        const bool full = text.size() >= m_edit->maxLength();
        if (full && cursor > 0 && text.at(cursor - 1).isHighSurrogate()
            && (cursor == text.size() || !text.at(cursor).isLowSurrogate()))
            m_edit->backspace();
    }

    QLineEdit *m_edit;
};

// Cuts what was just typed or pasted so that the memo stays within what it may hold: whole
// characters from the end of what came in, a line break counting two.
class MemoLimit : public QObject {
public:
    explicit MemoLimit(QPlainTextEdit *memo)
        : QObject(memo)
        , m_memo(memo)
    {
        connect(memo->document(), &QTextDocument::contentsChange, this, &MemoLimit::changed);
    }

private:
    void changed(int position, int removed, int added)
    {
        const int excess = storedLength(m_memo) - m_memo->property(HoldProperty).toInt();
        if (excess <= 0 || added <= removed)
            return;
        const QTextDocument *document = m_memo->document();
        // The first text in an empty memo is reported as reaching one past its end.
        const int end = qMin(position + added, document->characterCount() - 1);
        int from = end;
        for (int cut = 0; cut < excess && from > position;) {
            const QChar last = document->characterAt(from - 1);
            const bool pair = last.isLowSurrogate() && from - 1 > position && document->characterAt(from - 2).isHighSurrogate();
            cut += last == QChar::ParagraphSeparator ? 2 : pair ? 2 : 1;
            from -= pair ? 2 : 1;
        }
        QTextCursor cursor(m_memo->document());
        cursor.setPosition(from);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }

    QPlainTextEdit *m_memo;
};

} // namespace

void SetInputLimit(QWidget *field, int limit)
{
    field->setProperty(LimitProperty, limit);
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->setMaxLength(limit);
        new LineLimit(edit);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(field)) {
        memo->setProperty(HoldProperty, limit);
        new MemoLimit(memo);
    }
}

void LoadLimitedField(QWidget *field, const QString &text)
{
    auto *memo = qobject_cast<QPlainTextEdit *>(field);
    if (!memo) {
        SetFieldText(field, text); // a one-line edit grows to hold the whole text
        return;
    }
    // The memo may hold what it is given, measured as it holds it: lone CR or LF count as
    // line breaks there.
    memo->setProperty(HoldProperty, std::numeric_limits<int>::max());
    SetFieldText(memo, text);
    memo->setProperty(HoldProperty, qMax(memo->property(LimitProperty).toInt(), storedLength(memo)));
}
