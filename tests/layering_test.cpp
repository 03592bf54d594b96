// The layers of the program, read from the include lines of its sources: each folder includes only
// its own headers and those of the layers below it. The build refuses a header of a library that
// is not linked; this test also catches a link added the wrong way round.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The layer of a source or header path relative to the source root, as its folder: "ledger",
// "platform/data", "tools/screenshots". Empty for folders the rules do not cover (tests, bench,
// fuzz, build trees).
QString layerOf(const QString& path)
{
    static const QStringList kLayers{
        QStringLiteral("platform/core"),
        QStringLiteral("platform/data"),
        QStringLiteral("platform/controls"),
        QStringLiteral("platform/grid"),
        QStringLiteral("platform/report"),
        QStringLiteral("ledger"),
        QStringLiteral("statements"),
        QStringLiteral("categories"),
        QStringLiteral("recurring"),
        QStringLiteral("printing"),
        QStringLiteral("mainwindow"),
        QStringLiteral("setup"),
        QStringLiteral("app"),
        QStringLiteral("tools/screenshots"),
        QStringLiteral("tools"),
        QStringLiteral("datatool"),
    };
    for (const QString& layer : kLayers) {
        if (path.startsWith(layer + QLatin1Char('/')))
            return layer;
    }
    return {};
}

// What each layer may include, besides its own headers. The set-up, and the developers' tools/,
// may use the templates of printing and nothing else of it; the program (app) stands on the
// set-up, never on tools/; the screenshots draw the whole program.
bool mayInclude(const QString& from, const QString& header)
{
    const QString to = layerOf(header);
    if (to.isEmpty() || to == from)
        return true;
    static const QHash<QString, QStringList> kBelow{
        {QStringLiteral("platform/core"), {}},
        {QStringLiteral("platform/data"), {QStringLiteral("platform/core")}},
        {QStringLiteral("platform/controls"), {QStringLiteral("platform/core")}},
        {QStringLiteral("platform/grid"),
         {QStringLiteral("platform/core"), QStringLiteral("platform/data"),
          QStringLiteral("platform/controls")}},
        {QStringLiteral("platform/report"),
         {QStringLiteral("platform/core"), QStringLiteral("platform/data"),
          QStringLiteral("platform/controls")}},
        {QStringLiteral("ledger"),
         {QStringLiteral("platform/core"), QStringLiteral("platform/data")}},
        {QStringLiteral("statements"),
         {QStringLiteral("platform/core"), QStringLiteral("platform/data"),
          QStringLiteral("ledger")}},
        {QStringLiteral("categories"),
         {QStringLiteral("platform/core"), QStringLiteral("platform/data"),
          QStringLiteral("ledger")}},
        {QStringLiteral("recurring"),
         {QStringLiteral("platform/core"), QStringLiteral("platform/data"),
          QStringLiteral("ledger")}},
        {QStringLiteral("datatool"),
         {QStringLiteral("platform/core"), QStringLiteral("platform/data"),
          QStringLiteral("ledger"), QStringLiteral("statements"), QStringLiteral("categories"),
          QStringLiteral("recurring")}},
    };
    static const QStringList kPlatform{
        QStringLiteral("platform/core"), QStringLiteral("platform/data"),
        QStringLiteral("platform/controls"), QStringLiteral("platform/grid"),
        QStringLiteral("platform/report")};
    if (kBelow.contains(from))
        return kBelow.value(from).contains(to);
    QStringList below = kPlatform;
    below << QStringLiteral("ledger");
    if (from == QLatin1String("setup") || from == QLatin1String("tools"))
        return below.contains(to) || header == QLatin1String("printing/templatefiles.h");
    below << QStringLiteral("printing");
    // The print of the summary by category reads the categories' sums.
    if (from == QLatin1String("printing"))
        return below.contains(to) || to == QLatin1String("categories");
    // The window shows and asks what the statements room reads; the room below it knows no window.
    below << QStringLiteral("statements") << QStringLiteral("categories")
          << QStringLiteral("recurring") << QStringLiteral("mainwindow");
    if (from == QLatin1String("mainwindow"))
        return below.contains(to);
    // The first start sets up the data folder through the set-up's own code.
    below << QStringLiteral("setup");
    if (from == QLatin1String("app"))
        return below.contains(to);
    below << QStringLiteral("app") << QStringLiteral("tools");
    return from == QLatin1String("tools/screenshots") && below.contains(to);
}

// System headers that belong to one room of the platform alone, and Qt's widgets, which the
// rooms of data and rules never use. The screenshots look into the preview as the user sees it.
// A Qt header may be named with its module (<QtPrintSupport/QPrinter>): it is judged by both.
bool mayIncludeSystem(const QString& from, const QString& header)
{
    if (from == QLatin1String("tools/screenshots"))
        return true;
    static const QRegularExpression qtModule(QStringLiteral(R"(^(Qt[A-Za-z]+)(?:/(.*))?$)"));
    const auto prefixed = qtModule.match(header);
    const QString module = prefixed.hasMatch() ? prefixed.captured(1) : QString();
    const QString name = prefixed.hasMatch() ? prefixed.captured(2) : header;
    static const QStringList kWithoutWidgets{
        QStringLiteral("platform/core"), QStringLiteral("platform/data"), QStringLiteral("ledger"),
        QStringLiteral("statements"), QStringLiteral("categories"),
        QStringLiteral("recurring")};
    if (module == QLatin1String("QtWidgets") && kWithoutWidgets.contains(from))
        return false;
    if (name == QLatin1String("sqlite3.h"))
        return from == QLatin1String("platform/data");
    if (module == QLatin1String("QtPrintSupport") || name.startsWith(QLatin1String("QPrint")) ||
        name == QLatin1String("QPdfWriter"))
        return from == QLatin1String("platform/report");
    return true;
}

// The header an include line names, as a path from the source root: one written relative to the
// including file ("../../ledger/schema.h") is taken from the file's folder.
QString includedPath(const QString& file, const QString& header)
{
    if (!header.startsWith(QLatin1Char('.')))
        return QDir::cleanPath(header);
    return QDir::cleanPath(QFileInfo(file).path() + QLatin1Char('/') + header);
}

// Every include line of the program's sources below root that reaches where its layer may not,
// as "file:line: header".
QStringList reachUps(const QString& root)
{
    static const QRegularExpression include(
        QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(root).relativeFilePath(file);
        const QString layer = layerOf(relative);
        if (layer.isEmpty())
            continue;
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
            found << relative + QStringLiteral(": unreadable");
            continue;
        }
        int number = 0;
        while (!source.atEnd()) {
            const QString line = QString::fromUtf8(source.readLine());
            ++number;
            const auto match = include.match(line);
            if (!match.hasMatch())
                continue;
            // Either form of an include line reaches either kind of header: the compiler looks
            // for a quoted one in the include paths too, and the source root is one of them.
            const QString header = match.captured(2);
            // The SQLite binding is the one file that names SQLite's own header.
            const bool bindingOnly =
                QFileInfo(header).fileName() != QLatin1String("sqlite3.h") ||
                relative == QLatin1String("platform/data/sqliteconnection.cpp");
            const bool allowed = bindingOnly && mayIncludeSystem(layer, header) &&
                                 mayInclude(layer, includedPath(relative, header));
            if (!allowed)
                found << QStringLiteral("%1:%2: %3").arg(relative).arg(number).arg(header);
        }
    }
    found.sort();
    return found;
}

void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(Layering, NoSourceOfTheProgramIncludesUpALayer)
{
    const QStringList found = reachUps(QStringLiteral(SOURCE_DIR));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

struct ReachUpCase {
    const char* name;
    const char* file;
    const char* include;
    bool refused;
};

class LayeringRule : public testing::TestWithParam<ReachUpCase>
{
};

// One source in a tree of its own, so each rule is seen to refuse (or allow) on its own.
TEST_P(LayeringRule, ReachUpIsFoundAndItsLineNamed)
{
    const ReachUpCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    writeFile(root.filePath(QString::fromLatin1(c.file)),
              QByteArrayLiteral("// a source\n#include ") + c.include + '\n');
    const QStringList found = reachUps(root.path());
    if (c.refused) {
        ASSERT_EQ(found.size(), 1);
        EXPECT_TRUE(
            found.constFirst().startsWith(QString::fromLatin1(c.file) + QStringLiteral(":2: ")))
            << found.constFirst().toStdString();
    } else {
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LayeringRule,
    testing::Values(
        ReachUpCase{"PlatformReachesTheWindow", "platform/core/x.cpp",
                    "\"mainwindow/mainwindow.h\"", true},
        ReachUpCase{"DataReachesTheControls", "platform/data/x.cpp",
                    "\"platform/controls/label.h\"", true},
        ReachUpCase{"ControlsReachTheData", "platform/controls/x.cpp",
                    "\"platform/data/recordset.h\"", true},
        ReachUpCase{"ReportReachesTheGrid", "platform/report/x.cpp", "\"platform/grid/datagrid.h\"",
                    true},
        ReachUpCase{"LedgerReachesPrinting", "ledger/x.cpp", "\"printing/printcommands.h\"", true},
        ReachUpCase{"LedgerReachesTheGrid", "ledger/x.cpp", "\"platform/grid/datagrid.h\"", true},
        ReachUpCase{"PrintingReachesTheWindow", "printing/x.cpp", "\"mainwindow/x.h\"", true},
        ReachUpCase{"WindowReachesTheStartUp", "mainwindow/x.cpp", "\"app/x.h\"", true},
        ReachUpCase{"ToolsReachThePrintCommands", "tools/x.cpp", "\"printing/printcommands.h\"",
                    true},
        ReachUpCase{"ToolsReachTheWindow", "tools/x.cpp", "\"mainwindow/x.h\"", true},
        ReachUpCase{"SetUpReachesThePrintCommands", "setup/x.cpp", "\"printing/printcommands.h\"",
                    true},
        ReachUpCase{"SetUpReachesTheWindow", "setup/x.cpp", "\"mainwindow/x.h\"", true},
        ReachUpCase{"StartUpReachesTheTools", "app/x.cpp", "\"tools/appicon.h\"", true},
        ReachUpCase{"ToolsReachTheSetUp", "tools/x.cpp", "\"setup/setup.h\"", true},
        ReachUpCase{"SqliteOutsideTheData", "ledger/x.cpp", "<sqlite3.h>", true},
        ReachUpCase{"SqliteInTheDataBesideTheBinding", "platform/data/x.cpp", "<sqlite3.h>", true},
        ReachUpCase{"SqliteInTheBinding", "platform/data/sqliteconnection.cpp", "<sqlite3.h>",
                    false},
        ReachUpCase{"PrinterOutsideTheReport", "mainwindow/x.cpp", "<QPrinter>", true},
        ReachUpCase{"RelativePathReachesTheLedger", "platform/data/x.cpp",
                    "\"../../ledger/schema.h\"", true},
        ReachUpCase{"SqliteInQuotesOutsideTheData", "ledger/x.cpp", "\"sqlite3.h\"", true},
        ReachUpCase{"WidgetsByModuleInTheLedger", "ledger/x.cpp", "<QtWidgets/QWidget>", true},
        ReachUpCase{"WidgetsByModuleInTheData", "platform/data/x.cpp", "<QtWidgets/QWidget>", true},
        ReachUpCase{"PrinterByModuleOutsideTheReport", "mainwindow/x.cpp",
                    "<QtPrintSupport/QPrinter>", true},
        ReachUpCase{"AngleBracketsReachTheWindow", "platform/grid/x.cpp",
                    "<mainwindow/mainwindow.h>", true},
        ReachUpCase{"RelativePathInItsOwnRoom", "platform/data/x.cpp", "\"./recordset.h\"", false},
        ReachUpCase{"WindowUsesWidgetsByModule", "mainwindow/x.cpp", "<QtWidgets/QWidget>", false},
        ReachUpCase{"DataUsesQtCoreByModule", "platform/data/x.cpp", "<QtCore/QString>", false},
        ReachUpCase{"WindowUsesTheGrid", "mainwindow/x.cpp", "\"platform/grid/datagrid.h\"", false},
        ReachUpCase{"ToolsUseTheTemplates", "tools/x.cpp", "\"printing/templatefiles.h\"", false},
        ReachUpCase{"SetUpUsesTheTemplates", "setup/x.cpp", "\"printing/templatefiles.h\"", false},
        ReachUpCase{"StartUpUsesTheSetUp", "app/x.cpp", "\"setup/setup.h\"", false},
        ReachUpCase{"ScreenshotsUseTheSetUp", "tools/screenshots/x.cpp", "\"setup/setup.h\"",
                    false},
        ReachUpCase{"ReportUsesTheData", "platform/report/x.cpp", "\"platform/data/datasource.h\"",
                    false},
        ReachUpCase{"TestsAreNotALayer", "tests/x.cpp", "\"mainwindow/x.h\"", false}),
    [](const testing::TestParamInfo<ReachUpCase>& info) { return std::string(info.param.name); });
