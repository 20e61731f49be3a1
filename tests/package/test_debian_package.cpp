#include "tests/RunTool.h"

#include <QDir>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A package made by cpack from the build folder into a folder of the test's own.
class DebianPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ToolRun cpack = RunTool(QStringLiteral(PELMORA_CPACK),
                                      {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                       QStringLiteral(PELMORA_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
                                       output.path()});
        ASSERT_EQ(cpack.exitCode, 0) << cpack.output.toStdString();
        const QString architecture = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).output.trimmed();
        package = QDir(output.path()).filePath(QStringLiteral("pelmora_1.1-1_%1.deb").arg(architecture));
        ASSERT_TRUE(QFile::exists(package)) << QDir(output.path()).entryList().join(QLatin1Char(' ')).toStdString();
    }

    QString Field(const QString &name) const
    {
        return RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package, name}).output.trimmed();
    }

    // The names in a list of relations, alternatives included, without their versions.
    static QStringList Packages(const QString &relations)
    {
        QStringList names;
        for (const QString &relation : relations.split(QRegularExpression(QStringLiteral("[,|]"))))
            names << relation.trimmed().section(QLatin1Char(' '), 0, 0);
        return names;
    }

    // Its control fields name the package and everything the program needs at run time.
    void CheckFields() const;
    // It holds the install tree under /usr, owned by root, the programs stripped.
    void CheckContents() const;
    // Debian's own checker finds no error and no warning, pedantic as it can be.
    void CheckWithLintian() const;

    QTemporaryDir output;
    QString package;
};

} // namespace

void DebianPackageTest::CheckFields() const
{
    EXPECT_EQ(Field(QStringLiteral("Package")), QStringLiteral("pelmora"));
    EXPECT_EQ(Field(QStringLiteral("Version")), QStringLiteral("1.1-1"));
    EXPECT_TRUE(Field(QStringLiteral("Maintainer")).endsWith(QStringLiteral("<support@pelmora.example>")));
    EXPECT_FALSE(Field(QStringLiteral("Description")).isEmpty());

    const QStringList depends = Packages(Field(QStringLiteral("Depends")));
    // Found by dpkg-shlibdeps in the program's libraries, then what it cannot run without.
    for (const char *needed : {"libc6", "libqt6widgets6", "libqt6sql6", "libqt6dbus6", "libsqlite3-0", "libcups2",
                               "qt6-qpa-plugins", "libqt6sql6-sqlite", "xdg-utils", "fonts-liberation2"})
        EXPECT_TRUE(depends.contains(QLatin1String(needed))) << needed << " in " << depends.join(' ').toStdString();
    // The program runs without these: a name in another script shows as boxes, nothing prints,
    // the help opens in the browser, the messenger import says that Pidgin is not there.
    const QStringList optional = {QStringLiteral("fonts-noto-cjk"), QStringLiteral("fonts-wqy-microhei"),
                                  QStringLiteral("fonts-noto-color-emoji"), QStringLiteral("fonts-symbola"),
                                  QStringLiteral("cups"), QStringLiteral("xchm"), QStringLiteral("pidgin")};
    for (const QString &name : optional)
        EXPECT_FALSE(depends.contains(name)) << name.toStdString();
    EXPECT_EQ(Field(QStringLiteral("Recommends")),
              QStringLiteral("fonts-noto-cjk | fonts-wqy-microhei, fonts-noto-color-emoji, fonts-symbola, cups"));
    EXPECT_EQ(Field(QStringLiteral("Suggests")), QStringLiteral("xchm, pidgin"));
}

void DebianPackageTest::CheckContents() const
{
    const ToolRun contents = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package});
    ASSERT_EQ(contents.exitCode, 0) << contents.output.toStdString();
    QMap<QString, QString> files; // path: mode and owner
    for (const QString &line : contents.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 6) << line.toStdString();
        EXPECT_EQ(columns.at(1), QStringLiteral("root/root")) << line.toStdString();
        if (!columns.at(0).startsWith(QLatin1Char('d')))
            files.insert(columns.last(), columns.at(0));
    }
    const QString id = QGuiApplication::desktopFileName();
    const QMap<QString, QString> expected = {
        {QStringLiteral("./usr/bin/pelmora"), QStringLiteral("-rwxr-xr-x")},
        {QStringLiteral("./usr/share/doc/pelmora/copyright"), QStringLiteral("-rw-r--r--")},
        {QStringLiteral("./usr/share/doc/pelmora/changelog.Debian.gz"), QStringLiteral("-rw-r--r--")},
        {QStringLiteral("./usr/share/applications/") + id + QStringLiteral(".desktop"), QStringLiteral("-rw-r--r--")},
        {QStringLiteral("./usr/share/metainfo/") + id + QStringLiteral(".metainfo.xml"), QStringLiteral("-rw-r--r--")},
        {QStringLiteral("./usr/share/icons/hicolor/48x48/apps/") + id + QStringLiteral(".png"), QStringLiteral("-rw-r--r--")},
        {QStringLiteral("./usr/share/icons/hicolor/scalable/apps/") + id + QStringLiteral(".svg"), QStringLiteral("-rw-r--r--")},
        {QStringLiteral("./usr/share/man/man1/pelmora.1.gz"), QStringLiteral("-rw-r--r--")},
        {QStringLiteral("./usr/share/pelmora/Pelmora.chm"), QStringLiteral("-rw-r--r--")},
        {QStringLiteral("./usr/share/pelmora/help/index.html"), QStringLiteral("-rw-r--r--")},
    };
    for (auto file = expected.cbegin(); file != expected.cend(); ++file)
        EXPECT_EQ(files.value(file.key()), file.value()) << file.key().toStdString();
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        EXPECT_TRUE(file.key().startsWith(QStringLiteral("./usr/"))) << file.key().toStdString();
    // The developer's tool stays out: the installed program makes its own file.
    EXPECT_EQ(files.keys().filter(QStringLiteral("/bin/")), QStringList{QStringLiteral("./usr/bin/pelmora")});

    // The package carries the program without its debugging sections or compiler notes, and
    // hardened: relocations read-only and bound at start.
    QTemporaryDir unpacked;
    ASSERT_EQ(RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), package, unpacked.path()}).exitCode, 0);
    const QString program = unpacked.filePath(QStringLiteral("usr/bin/pelmora"));
    const ToolRun headers = RunTool(QStringLiteral("readelf"), {QStringLiteral("--section-headers"),
                                                               QStringLiteral("--program-headers"),
                                                               QStringLiteral("--dynamic"), program});
    EXPECT_EQ(headers.exitCode, 0) << headers.output.toStdString();
    EXPECT_FALSE(headers.output.contains(QStringLiteral(".debug_info")));
    EXPECT_FALSE(headers.output.contains(QStringLiteral(".comment")));
    EXPECT_TRUE(headers.output.contains(QStringLiteral("GNU_RELRO")));
    EXPECT_TRUE(headers.output.contains(QRegularExpression(QStringLiteral("FLAGS_1.*\\bNOW\\b"))));
}

void DebianPackageTest::CheckWithLintian() const
{
    const ToolRun lintian = RunTool(QStringLiteral("lintian"), {QStringLiteral("--pedantic"), package});
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output.toStdString();
    EXPECT_FALSE(lintian.output.contains(QRegularExpression(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption)))
        << lintian.output.toStdString();
}

// One package for every check: cpack stages the build folder's files in it, and two of it at
// once in one folder would trip over each other.
TEST_F(DebianPackageTest, ItHoldsTheInstallTreeNamesWhatTheProgramNeedsAndPassesLintian)
{
    CheckFields();
    CheckContents();
    CheckWithLintian();
}
