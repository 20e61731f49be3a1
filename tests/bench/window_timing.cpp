// window-timing FOLDER [--start-only]: starts the program's main window on FOLDER/contacts.dat
// as the program does, and prints "shown" on its own line once the filled contact list has
// been painted, so that whole-process-timing.py can time the start from outside. Then,
// unless --start-only, it times what a person waits for, each until the list has been
// repainted: the first search keystroke after the start; three Adds from a click on OK and
// three from its access key (Alt+O), each to the new contact shown and selected; three
// edits of the added contacts from their access key (Alt+U); three deletes of them from the
// command; and search keystrokes (typing a letter, and one that matches nothing, which walks
// the whole list). The contacts it adds are named "Mila Timing"; whole-process-timing.py
// removes those that are left.
#include "desktop/Look.h"
#include "desktop/MessageBoxes.h"
#include "store/Uni_DM.h"
#include "tests/EditorDriver.h"
#include "tests/Offscreen.h"
#include "ui/main/CodeListBox.h"
#include "ui/main/Uni_Main.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <functional>
#include <iostream>

namespace {

// Counts the list's paints, so a measurement can end when the list on screen has changed.
class PaintCounter : public QObject {
public:
    using QObject::QObject;
    int paints = 0;
    QEventLoop *waiting = nullptr;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (waiting)
                waiting->quit(); // once this paint is done
        }
        return false;
    }
};

// Waits, without spinning, until the list has been painted since before.
void WaitForPaint(PaintCounter &counter, int before)
{
    if (counter.paints != before)
        return;
    QEventLoop loop;
    counter.waiting = &loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    counter.waiting = nullptr;
}

// Wall time and this process's processor time (user and system) since start().
class Stopwatch {
public:
    void start()
    {
        m_wall.start();
        m_processor = ProcessorNanoseconds();
    }
    std::string Text() const
    {
        const double wall = double(m_wall.nsecsElapsed()) / 1e6;
        const double processor = double(ProcessorNanoseconds() - m_processor) / 1e6;
        return QStringLiteral("%1 ms (processor %2 ms)").arg(wall, 0, 'f', 1).arg(processor, 0, 'f', 1).toStdString();
    }

private:
    static qint64 ProcessorNanoseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    QElapsedTimer m_wall;
    qint64 m_processor = 0;
};

// One command, timed from start() (in the command, where the person's click or key press
// arrives) until the list has been repainted after it.
void TimeCommand(const char *name, PaintCounter &counter, Stopwatch &timer, const std::function<void()> &command)
{
    const int before = counter.paints;
    command();
    WaitForPaint(counter, before);
    std::cout << name << ' ' << timer.Text() << std::endl;
}

void TimeAdds(Tfrm_Main &window, PaintCounter &counter)
{
    EditorDriver editor;
    Stopwatch timer;
    QAction *add = window.findChild<QAction *>(QStringLiteral("AddContact1"));
    for (const bool byKey : {false, true}) {
        editor.steps = [&timer, byKey](Tfrm_ContactInfo *shown) {
            EditorEdit(shown, "edtName")->setText(QStringLiteral("Mila Timing"));
            EditorMemo(shown, "memNotes")->setPlainText(QStringLiteral("Added by window-timing."));
            if (byKey) {
                QApplication::setActiveWindow(shown);
                if (!QTest::qWaitForWindowActive(shown))
                    std::cerr << "the editor is not active; its access key goes nowhere\n";
                timer.start();
                QTest::keyClick(shown->focusWidget(), Qt::Key_O, Qt::AltModifier);
            } else {
                timer.start();
                Press(shown, "btnOK");
            }
        };
        for (int i = 0; i < 3; ++i)
            TimeCommand(byKey ? "add-by-key" : "add", counter, timer, [add] { add->trigger(); });
    }
}

// Each edit and each delete first picks one of the added contacts by searching for it.
void PickAdded(Tfrm_Main &window)
{
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
    search->clear();
    search->setText(QStringLiteral("Mila Timing"));
    QCoreApplication::processEvents();
}

void TimeEditsAndDeletes(Tfrm_Main &window, PaintCounter &counter)
{
    EditorDriver editor;
    Stopwatch timer;
    editor.steps = [&timer](Tfrm_ContactInfo *shown) {
        EditorMemo(shown, "memNotes")->setPlainText(QStringLiteral("Edited by window-timing."));
        QApplication::setActiveWindow(shown);
        if (!QTest::qWaitForWindowActive(shown))
            std::cerr << "the editor is not active; its access key goes nowhere\n";
        timer.start();
        QTest::keyClick(shown->focusWidget(), Qt::Key_U, Qt::AltModifier);
    };
    QAction *edit = window.findChild<QAction *>(QStringLiteral("DEditContact1"));
    for (int i = 0; i < 3; ++i) {
        PickAdded(window);
        TimeCommand("edit", counter, timer, [edit] { edit->trigger(); });
    }
    QAction *remove = window.findChild<QAction *>(QStringLiteral("DeleteContact1"));
    for (int i = 0; i < 3; ++i) {
        PickAdded(window);
        timer.start();
        TimeCommand("delete", counter, timer, [remove] { remove->trigger(); });
    }
}

// The first keystroke after the start, then the same keystroke three times more, each into
// an emptied search field with the list scrolled to its top, as it was at the start.
void TimeFirstKeystroke(Tfrm_Main &window, PaintCounter &counter)
{
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
    auto *list = window.findChild<TCodeListBox *>(QStringLiteral("lstContact"));
    Stopwatch timer;
    for (const char *name : {"first-keystroke 'Z'", "keystroke 'Z'", "keystroke 'Z'", "keystroke 'Z'"}) {
        search->clear();
        list->scrollToTop();
        QCoreApplication::processEvents();
        timer.start();
        TimeCommand(name, counter, timer, [search] { QTest::keyClick(search, Qt::Key_Z, Qt::ShiftModifier); });
    }
}

void TimeKeystrokes(Tfrm_Main &window, PaintCounter &counter)
{
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
    // "Zoe Y" sorts near the end; "Zz" matches no name.
    for (const QString &typed : {QStringLiteral("Zoe Y"), QStringLiteral("Zz")}) {
        search->setText(typed.left(typed.size() - 1));
        QCoreApplication::processEvents();
        for (int i = 0; i < 3; ++i) {
            search->setText(typed.left(typed.size() - 1));
            QCoreApplication::processEvents();
            const int before = counter.paints;
            Stopwatch timer;
            timer.start();
            search->setText(typed);
            WaitForPaint(counter, before);
            std::cout << "keystroke '" << typed.toStdString() << "' " << timer.Text() << std::endl;
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    SetUpApplication(app);
    if (argc < 2) {
        std::cerr << "usage: window-timing FOLDER [--start-only]\n";
        return 2;
    }
    const bool startOnly = argc > 2 && QByteArray(argv[2]) == "--start-only";
    // Deleting asks first: the person answers Yes. Any other box is reported.
    SetMessageBoxHandler([](BoxKind kind, const QString &caption, const QString &text) {
        if (kind == BoxKind::Question)
            return IDYES;
        std::cerr << caption.toStdString() << ": " << text.toStdString() << '\n';
        return IDOK;
    });

    TDM_Main dataModule;
    Tfrm_Main window(QString::fromLocal8Bit(argv[1]));
    if (window.Terminated())
        return 1;
    auto *list = window.findChild<TCodeListBox *>(QStringLiteral("lstContact"));
    PaintCounter counter;
    list->viewport()->installEventFilter(&counter);
    window.show();
    WaitForPaint(counter, 0);
    std::cout << "shown" << std::endl;
    if (!startOnly) {
        TimeFirstKeystroke(window, counter);
        TimeAdds(window, counter);
        TimeEditsAndDeletes(window, counter);
        TimeKeystrokes(window, counter);
    }
    return 0;
}
