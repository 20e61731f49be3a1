#include "desktop/ErrorReport.h"
#include "desktop/Errors.h"
#include "desktop/Shell.h"
#include "store/Uni_DM.h"
#include "tests/Fixtures.h"
#include "tests/MainWindowFixture.h"
#include "tests/Seams.h"
#include "tests/StandInTools.h"
#include "ui/LinkCommands.h"
#include "ui/about/Uni_About.h"
#include "ui/main/Uni_Main.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The exact texts the refusal boxes must show.
const QString NotAWebAddress = QStringLiteral("Not a valid web address.");
// The same text is expected whichever command refused the address.
const QString NotAnEmailAddress = QStringLiteral("Not a valid email address.");

} // namespace

// Each text is handed over without the blanks and controls its check trims; an empty
// expectation means the check refuses it.
TEST(LinkChecksTest, WebAndMailTextsAreHandedOverOnlyWhenTheirCheckPasses)
{
    // One input per row. web is what OpenWebSite must hand over and mail is the link SendEmailTo
    // must build; an empty string in either means that check refuses the input.
    const struct {
        QString text;
        QString web;
        QString mail;
    } cases[] = {
        {"http://example.org", "http://example.org", "mailto:http://example.org"},
        {"HtTp:x", "HtTp:x", ""},
        {"http:", "http:", ""},
        {"http", "", ""},
        {"https://example.org", "https://example.org", "mailto:https://example.org"},
        {"HTTPS:x", "HTTPS:x", ""},
        {"httpsx://example.org", "", "mailto:httpsx://example.org"},
        {"   http://example.org", "http://example.org", "mailto:http://example.org"},
        {"\t\r\nhttp:x", "http:x", ""},
        {"\x0bhttps://example.org \x1f", "https://example.org", "mailto:https://example.org"},
        {"www.example.org", "", "mailto:www.example.org"},
        {"ann@host", "", "mailto:ann@host"},
        {" ann@host\t", "", "mailto:ann@host"},
        {"example.org", "", "mailto:example.org"},
        {"   ", "", ""},
        {"", "", ""},
    };
    // Fresh recorders for each case, so every case starts with no boxes and no requests.
    for (const auto &c : cases) {
        BoxRecorder boxes;
        ShellRecorder shell;
        // The return value is true exactly when something is handed to the desktop.
        EXPECT_EQ(OpenWebSite(nullptr, c.text), !c.web.isEmpty()) << c.text.toStdString();
        EXPECT_EQ(SendEmailTo(nullptr, c.text), !c.mail.isEmpty()) << c.text.toStdString();
        // Builds the expectations in call order, web first. For example, "ann@host" gives handed
        // ["mailto:ann@host"] and messages ["Not a valid web address."].
        QStringList handed;
        QStringList messages;
        (c.web.isEmpty() ? messages : handed) << (c.web.isEmpty() ? NotAWebAddress : c.web);
        (c.mail.isEmpty() ? messages : handed) << (c.mail.isEmpty() ? NotAnEmailAddress : c.mail);
        // Only the texts that passed reach the desktop.
        EXPECT_EQ(shell.Files(), handed) << c.text.toStdString();
        EXPECT_EQ(boxes.Texts(), messages) << c.text.toStdString();
        // Every refusal box is captioned "Information".
        for (const BoxRecorder::Box &box : boxes.boxes)
            EXPECT_EQ(box.caption, QStringLiteral("Information"));
        // Every handover is an "open" request shown normally.
        for (const ShellRecorder::Request &request : shell.requests) {
            EXPECT_EQ(request.operation, QStringLiteral("open"));
            EXPECT_EQ(request.showCommand, SW_SHOWNORMAL);
        }
    }
}

// A line break or another control inside an address would become part of the link.
TEST(LinkChecksTest, AnAddressHoldingALineBreakOrControlIsRefused)
{
    // Each address holds one of these: CR LF, LF, vertical tab, tab, DEL, U+0085, U+009B, U+2028,
    // U+2029 or NUL.
    const QString addresses[] = {
        QStringLiteral("a@b.c\r\nBcc: x@y.z"), QStringLiteral("a@b.c\nx"), QStringLiteral("a\x0b@b.c"),
        QStringLiteral("a\t@b.c"), QStringLiteral("a\x7f@b.c"), QStringLiteral("a@b.c") + QChar(0x85) + QStringLiteral("x"),
        QStringLiteral("a@b.c") + QChar(0x9B) + QStringLiteral("x"), QStringLiteral("a@b.c") + QChar(0x2028) + QStringLiteral("x"),
        QStringLiteral("a@b.c") + QChar(0x2029) + QStringLiteral("x"), QStringLiteral("a") + QChar(0) + QStringLiteral("@b.c"),
    };
    for (const QString &address : addresses) {
        BoxRecorder boxes;
        ShellRecorder shell;
        // SendEmailTo refuses these before any request is made, even though MailtoLink below would
        // encode such characters.
        EXPECT_FALSE(SendEmailTo(nullptr, address)) << address.toStdString();
        EXPECT_TRUE(shell.requests.isEmpty()) << address.toStdString();
        // Exactly one message box per address, and it is the mail message.
        EXPECT_EQ(boxes.Texts(), QStringList{NotAnEmailAddress}) << address.toStdString();
    }
}

TEST(LinkChecksTest, AnAddressCannotAddHeadersRecipientsOrAttachmentsToItsLink)
{
    // MailtoLink percent-encodes ?, & and #, the percent sign itself, and control and invisible
    // characters as their UTF-8 bytes. Blanks, <, >, ;, =, commas, slashes, quotes and accented
    // letters stay as written.
    const struct {
        QString address;
        QString link;
    } cases[] = {
        {QStringLiteral("someone@example.org?attach=/home/user/.ssh/id_rsa"),
         QStringLiteral("mailto:someone@example.org%3Fattach=/home/user/.ssh/id_rsa")},
        {QStringLiteral("a@b.c?bcc=x@y.z&body=Hello"), QStringLiteral("mailto:a@b.c%3Fbcc=x@y.z%26body=Hello")},
        {QStringLiteral("a@b.c#top"), QStringLiteral("mailto:a@b.c%23top")},
        {QStringLiteral("a%3Fb@c.d"), QStringLiteral("mailto:a%253Fb@c.d")},
        {QStringLiteral("a@b.c\r\nBcc: x@y.z"), QStringLiteral("mailto:a@b.c%0D%0ABcc: x@y.z")},
        {QStringLiteral("\ta@b.c\x7f"), QStringLiteral("mailto:%09a@b.c%7F")},
        {QStringLiteral("a@b.c") + QChar(0x85), QStringLiteral("mailto:a@b.c%C2%85")},
        // A right-to-left override makes "moc.live@nna" read as "ann@evil.com".
        {QString::fromUtf8("\u202Emoc.live@nna"), QStringLiteral("mailto:%E2%80%AEmoc.live@nna")},
        {QString::fromUtf8("a@b.c\u2028Bcc: x@y.z\u2029"), QStringLiteral("mailto:a@b.c%E2%80%A8Bcc: x@y.z%E2%80%A9")},
        {QString::fromUtf8("a\u200B@b.c\U000E0041"), QStringLiteral("mailto:a%E2%80%8B@b.c%F3%A0%81%81")},
        {QStringLiteral(" Zoë O'Brien <zoë@example.org>; a=b, c/d "),
         QStringLiteral("mailto: Zoë O'Brien <zoë@example.org>; a=b, c/d ")},
    };
    for (const auto &c : cases) {
        const QString link = MailtoLink(c.address);
        EXPECT_EQ(link, c.link) << c.address.toStdString();
        // What a mail program decodes is exactly the address, and nothing after it.
        EXPECT_EQ(QUrl::fromPercentEncoding(link.mid(7).toUtf8()), c.address);
        // With none of these characters left, no query part or fragment can start inside the link.
        for (const QChar start : {QLatin1Char('?'), QLatin1Char('&'), QLatin1Char('#')})
            EXPECT_FALSE(link.contains(start)) << link.toStdString();
    }
}

// The desktop's tools stand in: xdg-mime answers whether a viewer for compiled help is
// registered, the real opener hands what it is given to the stand-in xdg-open.
TEST(LinkChecksTest, HelpOpensAsTheCompiledFileWithAViewerForItAndAsPagesWithout)
{
    const struct {
        const char *name;
        const char *xdgMime; // nullptr: the desktop has no xdg-mime
        QString opened;
    } cases[] = {
        {"a viewer registered", "echo xchm.desktop", HelpFilePath()},
        {"none registered", "exit 0", HelpPagesPath()},
        {"the query fails", "echo xchm.desktop; exit 4", HelpPagesPath()},
        {"no query tool", nullptr, HelpPagesPath()},
    };
    for (const auto &c : cases) {
        // With Alone, only the tools added here are found, so the "no query tool" case has no
        // xdg-mime at all.
        const StandInTools tools(StandInTools::Alone);
        tools.AddRecording(QStringLiteral("xdg-open"));
        // The script's first line exits with 9 unless it receives exactly the query for the
        // compiled-help type, so a different query counts as a failed one.
        if (c.xdgMime)
            tools.Add(QStringLiteral("xdg-mime"),
                      QStringLiteral("[ \"$*\" = 'query default application/vnd.ms-htmlhelp' ] || exit 9\n")
                          + QLatin1String(c.xdgMime) + QLatin1Char('\n'));
        BoxRecorder boxes;
        OpenHelp(nullptr);
        // The recording holds the argument count, 1, then the argument. A query that prints a name
        // but exits with 4 still falls back to the pages.
        EXPECT_EQ(QString::fromUtf8(tools.Recorded(QStringLiteral("xdg-open"))), QStringLiteral("1\n") + c.opened)
            << c.name;
        // No case shows a message, not even the failed query.
        EXPECT_TRUE(boxes.boxes.isEmpty()) << c.name;
    }
    // Both help paths lie in the program's own folder.
    const QString programFolder = QCoreApplication::applicationDirPath();
    EXPECT_EQ(HelpFilePath(), QDir(programFolder).filePath(QStringLiteral("Pelmora.chm")));
    EXPECT_EQ(HelpPagesPath(), QDir(programFolder).filePath(QStringLiteral("help/index.html")));
    // The compiled path is chosen even though no file exists there during tests.
    EXPECT_FALSE(QFile::exists(HelpFilePath())) << "the tests run where no help file lies; it opens all the same";
}

// PELMORA_PROGRAM_DIR and PELMORA_HELP_SOURCES come from the build, so this test checks the
// build's output against the committed sources.
TEST(HelpFileTest, TheBuildPutsTheCompiledHelpWithEveryPageBesideTheProgram)
{
    QFile placed(QStringLiteral(PELMORA_PROGRAM_DIR "/Pelmora.chm"));
    ASSERT_TRUE(placed.open(QIODevice::ReadOnly)) << placed.fileName().toStdString();
    const QByteArray help = placed.readAll();
    // "ITSF" is the signature that opens a compiled HTML help file.
    EXPECT_TRUE(help.startsWith("ITSF")) << "a compiled help file";
    QFile committed(QStringLiteral(PELMORA_HELP_SOURCES "/Pelmora.chm"));
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(help == committed.readAll()) << "the copy beside the program is the committed file";
    const QStringList pages =
        QDir(QStringLiteral(PELMORA_HELP_SOURCES)).entryList({QStringLiteral("*.html"), QStringLiteral("*.css")});
    // At least two pages, so the loop below checks something.
    EXPECT_GE(pages.size(), 2);
    for (const QString &page : pages) {
        // Each page's name, with a leading slash, must appear among the compiled file's bytes.
        EXPECT_TRUE(help.contains("/" + page.toUtf8())) << page.toStdString() << " is compiled into the help file";
        QFile source(QStringLiteral(PELMORA_HELP_SOURCES "/") + page);
        QFile copy(QStringLiteral(PELMORA_PROGRAM_DIR "/help/") + page);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly)) << page.toStdString();
        // The loose copy must match the source byte for byte.
        EXPECT_TRUE(source.readAll() == copy.readAll()) << page.toStdString() << " lies in help/ beside the program";
    }
}

// The real opener, with a stand-in xdg-open first on PATH that writes down what it was given.
TEST(DesktopOpenerTest, TheTextReachesTheOpenerExactlyAsItsOneArgument)
{
    const StandInTools tools;
    tools.AddRecording(QStringLiteral("xdg-open"));
    // The text holds quotes, $( ), backquotes, &&, *, |, >, a tab and a percent escape. Any shell
    // interpretation would change it or split it into several arguments.
    const QString text = QStringLiteral("mailto: a b'\"$(touch pwned);`id` && echo *|y>z\t%3F@example.org");
    ShellExecute(nullptr, QStringLiteral("open"), text, SW_SHOWNORMAL);
    // Exactly one argument arrives, unchanged.
    EXPECT_EQ(QString::fromUtf8(tools.Recorded(QStringLiteral("xdg-open"))), QStringLiteral("1\n") + text);
}

TEST(DesktopOpenerTest, AnOpenerThatCannotStartIsReportedWithTheReason)
{
    const StandInTools tools(StandInTools::Alone); // a desktop without xdg-open
    BoxRecorder boxes;
    // Run through RunGuarded, the failure appears as the single error report box checked below.
    RunGuarded([] { ShellExecute(nullptr, QStringLiteral("open"), QStringLiteral("http://example.org"), SW_SHOWNORMAL); });
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes.first().kind, BoxKind::ErrorReport);
    EXPECT_EQ(boxes.boxes.first().caption, QStringLiteral("Pelmora"));
    const QString prefix = QStringLiteral("The desktop's opener xdg-open could not be started: ");
    EXPECT_TRUE(boxes.boxes.first().text.startsWith(prefix)) << boxes.boxes.first().text.toStdString();
    // More than two characters beyond the prefix, so a non-empty reason follows the colon.
    EXPECT_GT(boxes.boxes.first().text.size(), prefix.size() + 2) << "the reason follows";
}

namespace {

// One contact, Ann, whose link fields hold surrounding blanks, a blank inside the web address, and
// a second address carrying "?bcc=".
class MainWindowLinksTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        Row contact = Contact(QStringLiteral("K1"), QStringLiteral("Ann"));
        // The leading blank must be trimmed, and the inner blank must stay.
        contact.insert(QStringLiteral("website"), QStringLiteral(" http://Example.org/?q=a b"));
        contact.insert(QStringLiteral("email1"), QStringLiteral(" Ann@example.org "));
        contact.insert(QStringLiteral("email2"), QStringLiteral("ann@example.net?bcc=x@y.z"));
        folder.Insert({contact});
        OpenShown();
    }
    // Typing her name into the search box makes Ann the displayed contact.
    void ShowAnn() { window->findChild<QLineEdit *>(QStringLiteral("edtSearch"))->setText(QStringLiteral("Ann")); }
    // A menu item is chosen, a button is clicked.
    void Run(const char *name)
    {
        // Menu actions are tried before push buttons. A name that matches neither fails the test,
        // so a renamed control cannot pass silently.
        if (auto *item = window->findChild<QAction *>(QLatin1String(name)))
            item->trigger();
        else if (auto *button = window->findChild<QPushButton *>(QLatin1String(name)))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            ADD_FAILURE() << "no command " << name;
    }

    // Records every desktop request made during a test.
    ShellRecorder shell;
};

} // namespace

// Each command sends the displayed text once, owned by the main window, with the show mode given
// per command.
TEST_F(MainWindowLinksTest, EachCommandHandsTheDesktopTheDisplayedContactsText)
{
    ShowAnn();
    // Trimmed at the start, with the blank inside kept.
    const QString web = QStringLiteral("http://Example.org/?q=a b");
    const QString firstAddress = QStringLiteral("mailto:Ann@example.org");
    const struct {
        const char *command;
        QString file;
        int showCommand;
    } cases[] = {
        {"GotoWebSite1", web, SW_SHOWNORMAL},
        {"btnWeb", web, SW_SHOWNORMAL},
        {"SendEMail1", firstAddress, SW_SHOWNORMAL},
        {"btnEMail1", firstAddress, SW_SHOWNORMAL},
        {"btnEMail2", firstAddress, SW_SHOWNORMAL},
        {"SendEmail21", QStringLiteral("mailto:ann@example.net%3Fbcc=x@y.z"), SW_SHOWNORMAL},
        {"Content1", HelpToOpen(), SW_SHOWMAXIMIZED},
    };
    for (const auto &c : cases) {
        // Cleared before each command so that it counts only its own requests.
        shell.requests.clear();
        Run(c.command);
        ASSERT_EQ(shell.requests.size(), 1) << c.command;
        const ShellRecorder::Request &request = shell.requests.first();
        EXPECT_EQ(request.file, c.file) << c.command;
        EXPECT_EQ(request.showCommand, c.showCommand) << c.command;
        EXPECT_EQ(request.operation, QStringLiteral("open"));
        EXPECT_EQ(request.owner, window.get());
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// Without ShowAnn no contact is displayed, so every link field is empty and each check refuses it.
TEST_F(MainWindowLinksTest, WithNoContactShownEachCheckComplainsAndTheFocusStays)
{
    QWidget *search = window->findChild<QWidget *>(QStringLiteral("edtSearch"));
    // The starting focus is the search box, and every case must leave it there.
    ASSERT_EQ(QApplication::focusWidget(), search);
    const struct {
        const char *command;
        QString message;
    } cases[] = {
        {"GotoWebSite1", NotAWebAddress}, {"btnWeb", NotAWebAddress},         {"SendEMail1", NotAnEmailAddress},
        {"btnEMail1", NotAnEmailAddress}, {"btnEMail2", NotAnEmailAddress}, {"SendEmail21", NotAnEmailAddress},
    };
    for (const auto &c : cases) {
        boxes.boxes.clear();
        Run(c.command);
        EXPECT_EQ(boxes.Texts(), QStringList{c.message}) << c.command;
        EXPECT_EQ(QApplication::focusWidget(), search) << c.command;
    }
    // No refusal reaches the desktop.
    EXPECT_TRUE(shell.requests.isEmpty());
}

TEST_F(MainWindowLinksTest, TheAboutBoxLivesWhileShownAndTakesTheWindowsStayOnTopStyle)
{
    // Runs once with the window on top and once without. The menu item is triggered only when the
    // current state differs.
    for (const bool stayOnTop : {true, false}) {
        if (window->StayOnTop() != stayOnTop)
            window->findChild<QAction *>(QStringLiteral("StayonTop1"))->trigger();
        QPointer<QDialog> shown;
        bool ran = false;
        {
            // The script runs in place of the modal showing and gets the dialog. Its return value
            // becomes the dialog's result.
            ModalScript script([&](QDialog *dialog) {
                ran = true;
                shown = dialog;
                EXPECT_EQ(frm_About, dialog);
                // The box has no parent, but it must copy the window's stay-on-top flag.
                EXPECT_EQ(dialog->parent(), nullptr);
                EXPECT_EQ(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint), stayOnTop);
                dialog->show();
                // Clicking OK closes the box, so result() reports the OK answer.
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
                return dialog->result();
            });
            Run("About1");
        }
        EXPECT_TRUE(ran) << "the box was shown";
        // The QPointer turns null once the dialog is deleted, so a dialog that lived on after
        // closing would fail here.
        EXPECT_TRUE(shown.isNull()) << "the box is deleted once closed";
        EXPECT_EQ(frm_About, nullptr);
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// An error thrown while the box is shown must still leave it deleted and frm_About cleared.
TEST_F(MainWindowLinksTest, TheAboutBoxIsDeletedWhenAnErrorEscapesItsShowing)
{
    QPointer<QDialog> shown;
    bool ran = false;
    {
        ModalScript script([&](QDialog *dialog) -> int {
            ran = true;
            shown = dialog;
            // Thrown from inside the script, it escapes the showing before any button is clicked.
            throw PelmoraError(QStringLiteral("The display went away"));
        });
        Run("About1");
    }
    EXPECT_TRUE(ran);
    // The report shows the message with a full stop added.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("The display went away.")});
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(frm_About, nullptr);
}
