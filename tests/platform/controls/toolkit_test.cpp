// The toolkit around the program: its own texts in Italian, a start without any display, and the
// file names the program proposes.
#include "platform/controls/toolkittranslations.h"
#include "platform/core/filenames.h"
#include "platform/report/reportpreview.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Checks the Italian texts of Qt's own widgets, the program's end when it has no display, the file
// names proposed for reports, and the preview window. The translations are installed on the first
// call and the answer is kept for the process, so the two text tests can run in either order or
// alone; both are skipped when the installation fails. The tests with a home of their own change
// environment variables of the whole process and put them back, since later tests in it read them
// too.
bool translationsInstalled()
{
    static const bool installed = platform::installToolkitTranslations();
    return installed;
}

TEST(ToolkitTexts, TextBoxContextMenuIsItalian)
{
    if (!translationsInstalled())
        GTEST_SKIP() << "qtbase_it.qm assente in "
                     << platform::toolkitTranslationsFolder().toStdString()
                     << " (pacchetto qt6-translations-l10n)";
    QLineEdit box;
    // The caller owns the menu Qt builds here, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    // Drops the mnemonic mark and whatever follows a tab, where Qt puts the key: "&Copia" with a
    // tab and "Ctrl+C" becomes "Copia".
    for (const QAction* a : menu->actions())
        texts << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Annulla"))) << texts.join(',').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Taglia"))) << texts.join(',').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Copia"))) << texts.join(',').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Incolla"))) << texts.join(',').toStdString();
}

TEST(ToolkitTexts, PrintDialogButtonsAreItalian)
{
    if (!translationsInstalled())
        GTEST_SKIP() << "qtbase_it.qm assente (pacchetto qt6-translations-l10n)";
    QPrinter printer;
    QPrintDialog dialog(&printer);
    QStringList texts;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        texts << b->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(texts.contains(QStringLiteral("Stampa"))) << texts.join(',').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Annulla"))) << texts.join(',').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Cancel")));
}

TEST(NoDisplay, TheProgramSaysSoInItalianAndEndsWithStatusOne)
{
    QProcess program;
    // The environment handed over holds no variables, so it names neither a display nor a Qt
    // platform to use instead.
    program.setProcessEnvironment(QProcessEnvironment());
    program.start(QStringLiteral(PROGRAM_BINARY), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    // Without a usable platform Qt itself aborts, which would count as a crash; a normal exit with
    // status 1 shows that the program noticed first. The last check keeps Qt's own English message
    // out of the output.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("nessuno schermo disponibile"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("could not connect")));
}

// The name becomes the end of the test's name, so it must be unique and made of letters, digits or
// underscores. The title is the report's caption and the file the whole name expected from it.
struct ProposedName {
    const char* name;
    const char* title;
    const char* file;
};

class ProposedFile : public testing::TestWithParam<ProposedName>
{
};

TEST_P(ProposedFile, KeepsOnlyValidCharactersInTheDocumentsFolder)
{
    // The date is passed in, so the expected names do not change from day to day.
    const QString path = platform::proposedReportFile(QString::fromUtf8(GetParam().title),
                                                      QDate(2026, 12, 22), QStringLiteral("pdf"));
    EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf8(GetParam().file));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(platform::documentsFolder()).absolutePath());
}

// The part after the dash comes first, then the account without its "c/c", then the date: "c/c
// 4827 - Versamenti" gives "Versamenti 4827 2026-12-22.pdf". Each forbidden character turns into a
// space, and an empty title leaves the date alone.
INSTANTIATE_TEST_SUITE_P(
    Captions, ProposedFile,
    testing::Values(ProposedName{"FirstAccount", "c/c 4827 - Versamenti",
                                 "Versamenti 4827 2026-12-22.pdf"},
                    ProposedName{"SecondAccount", "c/c  51736 P-L - Prelievi",
                                 "Prelievi 51736 P-L 2026-12-22.pdf"},
                    ProposedName{"HiddenAccount", "Veruzedid - Versamenti",
                                 "Versamenti Veruzedid 2026-12-22.pdf"},
                    ProposedName{"ForbiddenCharacters", "a/b\\c:d*e?f\"g<h>i|j - Prelievi",
                                 "Prelievi a b c d e f g h i j 2026-12-22.pdf"},
                    ProposedName{"NoTitle", "", "2026-12-22.pdf"}),
    [](const testing::TestParamInfo<ProposedName>& info) { return std::string(info.param.name); });

// A home of its own for one test: HOME points into a temporary folder, with no user-dirs file
// of the desktop to name another documents folder.
class FreshHome : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Both variables are saved before either is changed. If the folder could not be made, the
        // list stays empty and TearDown touches nothing.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", QFile::encodeName(home.path()));
        // With this variable unset, the configuration folder is looked for under HOME, and so
        // inside the temporary folder.
        qunsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override
    {
        // A variable that was not set is removed again, because setting it to an empty value would
        // not be the same to programs that test for its presence.
        for (const Saved& s : saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    QString documents() const { return home.filePath(QStringLiteral("Documents")); }

    struct Saved {
        const char* name;
        QByteArray value;
        // Tells an unset variable from an empty one, which the saved value alone does not show
        // clearly.
        bool set;
    };
    QTemporaryDir home;
    std::vector<Saved> saved;
};

// A new user's home has no documents folder yet: a file proposed in it could not be printed to.
TEST_F(FreshHome, PrintDialogProposesTheHomeFolderAndMakesNoDocumentsFolder)
{
    platform::ReportPreview preview;
    const QString file = preview.proposedFile(QStringLiteral("pdf"));
    // With no documents folder the proposal falls back to the home folder itself, and asking for
    // it must not create the missing one.
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(home.path()).absolutePath());
    EXPECT_FALSE(QFileInfo::exists(documents()));
}

TEST_F(FreshHome, ProposalGoesIntoTheDocumentsFolderOnceItExists)
{
    // The folder is made after HOME was changed and before the proposal is asked for, so its
    // presence has to be looked up at the time of the call.
    ASSERT_TRUE(QDir().mkpath(documents()));
    const QString file = platform::proposedReportFile(QStringLiteral("c/c 4827 - Versamenti"),
                                                      QDate(2026, 12, 22), QStringLiteral("pdf"));
    EXPECT_EQ(file, QDir(documents()).filePath(QStringLiteral("Versamenti 4827 2026-12-22.pdf")));
}

TEST(FileNames, TextLosesSlashesControlsAndEndDots)
{
    // A slash, tab or line break becomes a space, runs of spaces shrink to one, and spaces and
    // dots at both ends go. Text made only of slashes leaves nothing, so callers must expect an
    // empty name.
    EXPECT_EQ(platform::fileNameFromText(QStringLiteral("c/c  4827")), QStringLiteral("c c 4827"));
    EXPECT_EQ(platform::fileNameFromText(QStringLiteral(" ..a\tb\nc.. ")), QStringLiteral("a b c"));
    EXPECT_EQ(platform::fileNameFromText(QStringLiteral("///")), QString());
}

TEST(Preview, KeysTooltipsAndAResizableWindow)
{
    platform::ReportPreview preview;
    EXPECT_EQ(preview.printAction()->shortcut(), QKeySequence(QKeySequence::Print));
    EXPECT_EQ(preview.savePdfAction()->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_TRUE(preview.printAction()->toolTip().contains(QStringLiteral("Ctrl+P")));
    EXPECT_TRUE(preview.savePdfAction()->toolTip().contains(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(preview.windowFlags() & Qt::WindowMaximizeButtonHint);
    preview.resize(600, 400);
    preview.show();
    // The second resize comes while the window is shown and must take effect exactly, which a
    // window of fixed size would not allow.
    preview.resize(700, 500);
    EXPECT_EQ(preview.size(), QSize(700, 500));
    // Escape is looked for among the window's actions; if none has that key, nothing is triggered
    // and the window stays visible, which fails the check below.
    for (QAction* a : preview.actions())
        if (a->shortcut() == QKeySequence(Qt::Key_Escape))
            a->trigger();
    EXPECT_FALSE(preview.isVisible());
}

// At the window's own size every action of the toolbar has its button in view, none of them
// behind the toolbar's extension menu.
TEST(Preview, EveryToolbarButtonFitsTheWindowAtItsFirstSize)
{
    platform::ReportPreview preview;
    preview.resize(600, 400);
    preview.show();
    // Lets the toolbar finish its layout, which decides which buttons fit.
    QCoreApplication::processEvents();
    auto* toolbar = preview.findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    for (QAction* a : toolbar->actions()) {
        if (a->isSeparator())
            continue;
        QWidget* button = toolbar->widgetForAction(a);
        ASSERT_NE(button, nullptr) << a->text().toStdString();
        // A button that does not fit is hidden by the toolbar, so visibility is checked as well as
        // the right edge.
        EXPECT_TRUE(button->isVisible()) << a->text().toStdString();
        EXPECT_LE(button->geometry().right(), toolbar->width()) << a->text().toStdString();
    }
}

TEST(Preview, PrintDialogProposesAFileInTheDocumentsFolder)
{
    platform::ReportPreview preview;
    const QString file = preview.proposedFile(QStringLiteral("pdf"));
    EXPECT_FALSE(QFileInfo(file).fileName().contains(QLatin1Char('/')));
    // The expected folder is asked of the same function the program has for it, so the test holds
    // wherever the user's documents lie.
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(platform::documentsFolder()).absolutePath());
}

} // namespace
