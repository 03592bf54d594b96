// "Guida" as a user and a screen reader get it: every task page there, text without the frame
// marks a table leaves in what a reader reads, command lines that never break inside a command
// or an option, and the manual page of the program saying the same.
#include "ledger/accountbackups.h"
#include "ledger/accountsetting.h"
#include "ledger/accounttable.h"
#include "mainwindow/helpwindow.h"
#include "mainwindow/mainwindow.h"
#include "platform/core/programpath.h"
#include "support/mainwindowfixture.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace
{

class Guida : public testing::Test
{
protected:
    void SetUp() override
    {
        w = &f.open();
        help = w->helpWindow();
        help->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    }

    // What a screen reader reads: the whole text through the browser's text interface.
    QString readerText() const
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(help->browser);
        if (!face || !face->textInterface())
            return QStringLiteral("<nessuna interfaccia di testo>");
        return face->textInterface()->text(0, face->textInterface()->characterCount());
    }

    testsupport::MainWindowFixture f;
    mainwindow::MainWindow* w = nullptr;
    mainwindow::HelpWindow* help = nullptr;
};

TEST_F(Guida, AScreenReaderGetsEveryPageAsTextWithoutFrameMarks)
{
    const QString text = readerText();
    EXPECT_FALSE(text.contains(QChar(0xFDD0))) << "U+FDD0 at " << text.indexOf(QChar(0xFDD0));
    EXPECT_FALSE(text.contains(QChar(0xFDD1)));
    const std::vector<mainwindow::HelpPage> pages = mainwindow::helpTaskPages({});
    const QStringList titles{QStringLiteral("Scrivere un movimento"),
                             QStringLiteral("Azione Aiuto"),
                             QStringLiteral("Stampare da una data"),
                             QStringLiteral("I propri conti"),
                             QStringLiteral("Importare un estratto conto"),
                             QStringLiteral("Categorie e spese detraibili"),
                             QStringLiteral("Movimenti ricorrenti"),
                             QStringLiteral("Copie di sicurezza e ripristino")};
    ASSERT_EQ(pages.size(), std::size_t(titles.size()));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].title, titles[int(i)]);
        // Its title in the list of topics and over the page.
        EXPECT_GE(text.count(pages[i].title), 2) << pages[i].title.toStdString();
    }
    // What the pages say a user meets on screen, as the window names it.
    for (const char* said :
         {"Stampa dal....", "OK!", "AZIONE AIUTO", "15,49", "Altri conti…", "conti.txt",
          "Importa estratto conto…", "Ctrl+I", "CAMT.053", "XLSX", "già presenti",
          "copia di sicurezza", "gestione-cc-dati backup restore 04827 COPIA",
          "gestione-cc-dati import 04827 --ledger auto estratto.csv --apply", "Tasti e comandi",
          "Versione"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(said))) << said;
    // Where the copies and the accounts' list are, as the user's system names them.
    EXPECT_TRUE(text.contains(QLatin1Char(' ') +
                              ledger::backupFolder(QLatin1String(ledger::kDataFolder)) +
                              QLatin1Char(';')));
    EXPECT_TRUE(text.contains(QLatin1Char(' ') + platform::hostPath(ledger::accountSettingFile()) +
                              QLatin1Char(',')));
    // The keys come from the window's commands, one item each.
    EXPECT_TRUE(text.contains(QStringLiteral("F4 – Riepilogo")));
}

// A break inside a command or an option would have the user type "--" and "apply" apart; the
// pages are laid out at every width from a narrow window to a wide one.
TEST_F(Guida, CommandsAndOptionsNeverBreakAtTheirHyphens)
{
    QTextDocument* document = help->browser->document();
    int seen = 0;
    for (int width = 160; width <= 760; width += 15) {
        document->setTextWidth(width);
        document->documentLayout()->documentSize();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            const QTextLayout* layout = block.layout();
            for (const QString& word : {QStringLiteral("--apply"), QStringLiteral("--ledger"),
                                        QStringLiteral("gestione-cc-dati")}) {
                for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
                    ++seen;
                    for (int line = 1; line < layout->lineCount(); ++line) {
                        const int start = layout->lineAt(line).textStart();
                        EXPECT_FALSE(start > at && start < at + word.size())
                            << word.toStdString() << " broken at width " << width << ": "
                            << text.toStdString();
                    }
                }
            }
        }
    }
    EXPECT_GT(seen, 0);
    EXPECT_TRUE(help->browser->toPlainText().contains(QStringLiteral("--apply")));
}

TEST_F(Guida, TheTopicsLeadToTheirPages)
{
    const std::vector<mainwindow::HelpPage> pages = mainwindow::helpTaskPages({});
    for (const mainwindow::HelpPage& page : pages) {
        const QString html = help->browser->toHtml();
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"#%1\"").arg(page.anchor)))
            << page.anchor.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("name=\"%1\"").arg(page.anchor)))
            << page.anchor.toStdString();
    }
    help->browser->scrollToAnchor(pages.back().anchor);
    EXPECT_GT(help->browser->verticalScrollBar()->value(), 0);
}

// The manual page of the program says what "Guida" says: its keys, the accounts' file and, in
// short, every task page.
TEST(ManualPage, SaysWhatGuidaSays)
{
    QFile page(QStringLiteral(SOURCE_DIR "/desktop/gestione-cc.1.in"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The page's own escapes read as the text they show.
    const QString text = QString::fromUtf8(page.readAll())
                             .replace(QStringLiteral("\\-"), QStringLiteral("-"))
                             .replace(QStringLiteral("\\&"), QString());
    for (const char* said : {"F1", "F4", "F6", "Ctrl+I", "Ctrl+Z", "Ctrl+F", "conti.txt", "Guida",
                             "Riepilogo", "Altri conti…", "Importa estratto conto…",
                             "Includi i conti nascosti", "backup restore", "--apply"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(said))) << said;
    for (const mainwindow::HelpPage& p : mainwindow::helpTaskPages({}))
        EXPECT_TRUE(text.contains(p.title, Qt::CaseInsensitive)) << p.title.toStdString();
}

} // namespace
