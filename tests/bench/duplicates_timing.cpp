// duplicates-timing [COUNT...]: finding duplicates among COUNT realistic contacts (10,000,
// 100,000 and 1,000,000 when none is given), each a distinct person, with one contact in a
// hundred planted again in another form: the name's words in another order and case, the
// same e-mail address with its domain in capitals, or the same mobile number in its
// national form. Prints the time of the search, how many planted pairs it grouped, how many
// groups it offered that hold no planted contact, the time of a merge and of its undoing,
// and the process's peak memory. The files are made in the current folder and removed.

#include "RealisticContacts.h"
#include "store/BulkTransaction.h"
#include "store/ContactsFile.h"
#include "store/PreparedStatement.h"
#include "store/Uni_DM.h"
#include "sync/ContactMerge.h"
#include "sync/DuplicateGroups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QTemporaryDir>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

struct Planted {
    QString original;
    QString copy;
};

// Five letters from the row's id: every contact gets a middle name of its own.
QString Token(qint64 rowid)
{
    QString token;
    for (int i = 0; i < 5; ++i, rowid /= 26)
        token.prepend(QChar(u'a' + int(rowid % 26)));
    token[0] = token[0].toUpper();
    return token;
}

// The realistic rows share few names and work addresses; each becomes a person of its own.
void MakeDistinct(const QString &connection)
{
    BulkTransaction transaction(connection);
    PreparedStatement rows(connection, QStringLiteral("select rowid,contactname,email1 from contacts"));
    PreparedStatement update(connection, QStringLiteral("update contacts set contactname=?,email1=?,email2=? where rowid=?"));
    rows.Bind({});
    while (rows.Next()) {
        const qint64 rowid = rows.Integer(0);
        const QString name = rows.Value(1);
        const qsizetype blank = name.indexOf(u' ');
        const QString token = Token(rowid);
        const QString email = rows.Value(2);
        update.Execute({CellValue::FromText(name.left(blank) + u' ' + token + name.mid(blank)),
                        CellValue::FromText(token.toLower() + u'.' + email),
                        CellValue::FromText(token.toLower() + QStringLiteral("@work.") + email.mid(email.indexOf(u'@') + 1)),
                        CellValue::FromInteger(rowid)});
    }
    transaction.Commit();
}

// "+49 170 123 4567" as it is dialled at home: "0170 123 4567".
QString NationalForm(const QString &number)
{
    return u'0' + number.mid(number.indexOf(u' ') + 1);
}

QString PlantedName(int kind, const QString &name)
{
    QStringList words = name.split(u' ');
    if (kind == 0) // "Smith, ANNA Kabec"
        return words.mid(2).join(u' ') + QStringLiteral(", ") + words.at(0).toUpper() + u' ' + words.at(1);
    if (kind == 3) // "anna  kabec smith"
        return name.toLower().replace(u' ', QStringLiteral("  "));
    words[1] += u'e'; // a misspelt middle name is another name
    return words.join(u' ');
}

std::vector<Planted> Plant(const QString &connection, qint64 count)
{
    std::vector<Planted> planted;
    BulkTransaction transaction(connection);
    PreparedStatement row(connection, QStringLiteral("select pkcontact,contactname,email1,home1 from contacts where rowid=?"));
    PreparedStatement insert(connection,
                             QStringLiteral("insert into contacts (pkcontact,contactname,email1,home1) values (?,?,?,?)"));
    for (qint64 rowid = 1; rowid <= count; rowid += 100) {
        row.Bind({CellValue::FromInteger(rowid)});
        if (!row.Next())
            continue;
        const int kind = int(planted.size() % 4);
        const QString email = row.Value(2);
        const QString copy = QStringLiteral("PLANTED-%1").arg(rowid);
        insert.ExecuteTexts({copy, PlantedName(kind, row.Value(1)),
                             kind == 1 ? email.left(email.indexOf(u'@')) + email.mid(email.indexOf(u'@')).toUpper() : QString(),
                             kind == 2 ? NationalForm(row.Value(3)) : QString()});
        planted.push_back({row.Value(0), copy});
    }
    transaction.Commit();
    return planted;
}

void Report(const std::vector<DuplicateGroup> &groups, const std::vector<Planted> &planted)
{
    QHash<QString, size_t> groupOf;
    for (size_t i = 0; i < groups.size(); ++i) {
        for (const QString &key : groups[i].keys)
            groupOf.insert(key, i);
    }
    int found = 0;
    std::vector<bool> holdsPlanted(groups.size(), false);
    for (const Planted &pair : planted) {
        const auto original = groupOf.constFind(pair.original);
        const auto copy = groupOf.constFind(pair.copy);
        if (original != groupOf.cend() && copy != groupOf.cend() && *original == *copy) {
            ++found;
            holdsPlanted[*copy] = true;
        }
    }
    const auto falseGroups = std::count(holdsPlanted.begin(), holdsPlanted.end(), false);
    std::printf("  planted pairs found: %d of %zu; groups offered: %zu, of them false: %td\n", found, planted.size(),
                groups.size(), falseGroups);
}

// The median time of merging planted pairs and of undoing each merge.
void TimeMerges(const QString &connection, const std::vector<Planted> &planted)
{
    std::vector<double> merges;
    std::vector<double> undos;
    QElapsedTimer timer;
    for (size_t i = 0; i < std::min<size_t>(planted.size(), 21); ++i) {
        timer.start();
        const MergeOutcome outcome = MergeContacts(connection, {planted[i].original, planted[i].copy}, FirstValues());
        merges.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        UndoMerge(connection, outcome.record);
        undos.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(merges.begin(), merges.end());
    std::sort(undos.begin(), undos.end());
    std::printf("  a merge: %.1f ms, its undoing: %.1f ms (medians of %zu)\n", merges[merges.size() / 2],
                undos[undos.size() / 2], merges.size());
}

// On a machine shared with other work the processor time tells more than the clock.
double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

int Measure(qint64 count)
{
    QTemporaryDir folder(QDir::current().filePath(QStringLiteral("duplicates-timing-XXXXXX")));
    const QString path = folder.filePath(QStringLiteral("contacts.dat"));
    std::string failure = CreateContactsFile(path.toStdString());
    if (failure.empty())
        failure = FillRealisticContacts(path.toStdString(), int(count));
    if (!failure.empty()) {
        std::fprintf(stderr, "duplicates-timing: %s\n", failure.c_str());
        return 1;
    }
    TDM_Main module;
    if (!OpenDatabase(path))
        return 1;
    MakeDistinct(module.connectionName());
    const std::vector<Planted> planted = Plant(module.connectionName(), count);
    QElapsedTimer timer;
    timer.start();
    const double processorBefore = ProcessorSeconds();
    const std::vector<DuplicateGroup> groups = FindDuplicateGroups(module.connectionName());
    std::printf("%lld contacts and %zu planted copies: found in %.2f s (processor time %.2f s)\n",
                static_cast<long long>(count), planted.size(), double(timer.elapsed()) / 1000.0,
                ProcessorSeconds() - processorBefore);
    Report(groups, planted);
    TimeMerges(module.connectionName(), planted);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  peak memory of the process so far: %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    std::vector<qint64> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoll(argv[i]));
    if (counts.empty())
        counts = {10000, 100000, 1000000};
    for (qint64 count : counts) {
        if (Measure(count) != 0)
            return 1;
    }
    return 0;
}
