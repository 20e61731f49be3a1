// window-timing FOLDER [--start-only]: starts the program's main window on FOLDER/contacts.dat
// as the program does, and prints "shown" on its own line once the filled contact list has
// been painted, so that whole-process-timing.py can time the start from outside. Then,
// unless --start-only, it times what a person waits for, each until the list has been
// repainted: three Adds (from OK to the new contact shown and selected) and search
// keystrokes (typing a letter, and one that matches nothing, which walks the whole list).
#include "store/MessageBoxes.h"
#include "store/Uni_DM.h"
#include "tests/EditorDriver.h"
#include "tests/Offscreen.h"
#include "ui/Look.h"
#include "ui/main/CodeListBox.h"
#include "ui/main/Uni_Main.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <iostream>

namespace {

// Counts the list's paints, so a measurement can end when the list on screen has changed.
class PaintCounter : public QObject {
public:
    using QObject::QObject;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void WaitForPaint(const PaintCounter &counter, int before)
{
    QElapsedTimer bound;
    bound.start();
    while (counter.paints == before && bound.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double Milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void TimeAdds(Tfrm_Main &window, const PaintCounter &counter)
{
    EditorDriver editor;
    QElapsedTimer timer;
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
        std::cout << "add " << Milliseconds(timer) << " ms" << std::endl;
    }
}

void TimeKeystrokes(Tfrm_Main &window, const PaintCounter &counter)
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
            QElapsedTimer timer;
            timer.start();
            search->setText(typed);
            WaitForPaint(counter, before);
            std::cout << "keystroke '" << typed.toStdString() << "' " << Milliseconds(timer) << " ms" << std::endl;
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
