// window-timing FOLDER [--start-only]: starts the program's main window on FOLDER/contacts.dat
// as the program does, and prints "shown" on its own line once the filled contact list has
// been painted, so that whole-process-timing.py can time the start from outside. Then,
// unless --start-only, it times what a person waits for, each until the list has been
// repainted: three Adds (from OK to the new contact shown and selected) and search
// keystrokes (typing a letter, and one that matches nothing, which walks the whole list).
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
#include <QTimer>
#include <ctime>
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

void TimeAdds(Tfrm_Main &window, PaintCounter &counter)
{
    EditorDriver editor;
    Stopwatch timer;
    editor.steps = [&timer](Tfrm_ContactInfo *shown) {
        EditorEdit(shown, "edtName")->setText(QStringLiteral("Mila Timing"));
        EditorMemo(shown, "memNotes")->setPlainText(QStringLiteral("Added by window-timing."));
        timer.start();
        Press(shown, "btnOK");
    };
    QAction *add = window.findChild<QAction *>(QStringLiteral("AddContact1"));
    for (int i = 0; i < 3; ++i) {
        const int before = counter.paints;
        add->trigger();
        WaitForPaint(counter, before);
        std::cout << "add " << timer.Text() << std::endl;
    }
}

void TimeKeystrokes(Tfrm_Main &window, PaintCounter &counter)
{
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
    // "Zoe Y" sorts near the end; "Zz" matches no name.
    for (const QString &typed : {QStringLiteral("Zoe Y"), QStringLiteral("Zz")}) {
        search->setText(typed.left(typed.size() - 1));
        WaitForPaint(counter, counter.paints);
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
    SetMessageBoxHandler([](BoxKind, const QString &caption, const QString &text) {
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
        TimeAdds(window, counter);
        TimeKeystrokes(window, counter);
    }
    return 0;
}
