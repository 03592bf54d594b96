/*
 * Builds the text of the guide and shows it in a browser inside a window of its own. windowKeys
 * collects the keys from the main window's live actions and shortcuts, with addKey merging those
 * of one command; refresh joins that list with the fixed grid keys, the pages of helpTaskPages and
 * the closing sections into one HTML text. The topic links at the top work only while their
 * anchors match the headings further down. The constructor and showEvent both call refresh, so
 * keys added meanwhile appear at the next opening.
 */
#include "mainwindow/helpwindow.h"

#include "ledger/accountbackups.h"
#include "ledger/accountsetting.h"
#include "ledger/accounttable.h"
#include "platform/core/programpath.h"
#include "version.h"

#include <QAction>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace mainwindow
{

namespace
{

// Commands are told apart by their description alone: Ctrl+F and then F3 with the same description
// become one entry, "Ctrl+F o F3", in the place of the first.
void addKey(std::vector<WindowKey>& keys, const QKeySequence& sequence, const QString& what)
{
    const QString text = sequence.toString(QKeySequence::NativeText);
    for (WindowKey& key : keys) {
        if (key.what != what)
            continue;
        // Compares whole keys after splitting; a plain search in the string would take F1 for
        // present once F12 is there.
        if (!key.keys.split(QStringLiteral(" o ")).contains(text))
            key.keys += QStringLiteral(" o ") + text;
        return;
    }
    keys.push_back({text, what});
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// One item per command: a list rather than a table, whose cells a screen reader gets as frame
// marks in the text it reads.
QString keysList(const std::vector<WindowKey>& keys)
{
    QString html = QStringLiteral("<ul>");
    for (const WindowKey& key : keys)
        html += QStringLiteral("<li><b>%1</b> – %2</li>").arg(escaped(key.keys), escaped(key.what));
    return html + QStringLiteral("</ul>");
}

QString heading(const QString& anchor, const QString& title)
{
    return QStringLiteral("<h3><a name='%1'></a>%2</h3>").arg(anchor, escaped(title));
}

// The grid's own keys, which its editing answers rather than a command of the window.
const char* const kGridKeys =
    "<ul>"
    "<li>Scrivere, <b>F2</b> o un doppio clic modificano la cella; <b>Invio</b> chiude la cella, "
    "<b>Esc</b> annulla quanto scritto nella cella e, fuori dalla cella, tutta la riga.</li>"
    "<li><b>Tab</b>, <b>Maiusc+Tab</b> e le frecce passano da una cella all'altra; la riga è "
    "scritta nel file quando si passa a un'altra riga.</li>"
    "<li><b>Canc</b> elimina le righe scelte con i selettori a sinistra.</li>"
    "<li>Un clic sull'intestazione di una colonna ordina il registro per quella colonna.</li>"
    "<li>Un clic destro sui totali apre il menu con il riepilogo e la guida.</li>"
    "</ul>";

} // namespace

std::vector<WindowKey> windowKeys(const QWidget& window)
{
    std::vector<WindowKey> keys;
    // findChildren also goes down into child windows. The guide is itself a child of the main
    // window, but the parent of its Esc action has the guide as its window(), so that key is left
    // out. The window passed in has to be a top-level one, or nothing matches.
    const auto ofWindow = [&](const QObject* owner) {
        const auto* widget = qobject_cast<const QWidget*>(owner);
        return widget && widget->window() == &window;
    };
    for (const QAction* action : window.findChildren<QAction*>()) {
        if (!ofWindow(action->parent()))
            continue;
        // Without a "what's this" text the menu text serves, less its mnemonic mark: "&Cerca" is
        // listed as "Cerca".
        const QString what = action->whatsThis().isEmpty() ? action->text().remove(QLatin1Char('&'))
                                                           : action->whatsThis();
        // An action without a shortcut adds nothing here and so is not listed.
        for (const QKeySequence& sequence : action->shortcuts())
            addKey(keys, sequence, what);
    }
    for (const QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        // Being enabled counts only for shortcuts; an action keeps its line while it is disabled.
        if (ofWindow(shortcut->parent()) && shortcut->isEnabled())
            addKey(keys, shortcut->key(), shortcut->whatsThis());
    }
    return keys;
}

// Qt::Window makes this a separate window although it is a child of the main window, which
// therefore destroys it along with its other children.
HelpWindow::HelpWindow(QWidget& mainWindow)
    : QWidget(&mainWindow, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("frmGuida"));
    setWindowTitle(QStringLiteral("Guida"));
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("txtGuida"));
    setAccessibleName(QStringLiteral("Guida"));
    setAccessibleDescription(QStringLiteral("I tasti, i comandi e i compiti del programma"));
    browser->setAccessibleName(QStringLiteral("Testo della guida"));
    browser->setAccessibleDescription(
        QStringLiteral("Gli argomenti in cima portano alle loro pagine; Esc chiude la guida"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser);
    // The action also has to be added to the window, as done below: an action that no widget holds
    // does not answer its key.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    resize(660, 760);
    // Fills the browser already here, so that text() has content before the first show.
    refresh();
}

void HelpWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

QString HelpWindow::text() const
{
    return browser->toPlainText();
}

void HelpWindow::refresh()
{
    const QString dataFolder = QLatin1String(ledger::kDataFolder);
    const std::vector<HelpPage> pages = helpTaskPages(
        {platform::hostPath(ledger::accountSettingFile()), ledger::backupFolder(dataFolder)});
    struct Topic {
        QString anchor;
        QString title;
    };
    // The first two entries are used by position for their headings below, so new topics must not
    // go before them.
    std::vector<Topic> topics{{QStringLiteral("tasti"), QStringLiteral("Tasti e comandi")},
                              {QStringLiteral("griglie"), QStringLiteral("Nelle griglie")}};
    for (const HelpPage& page : pages)
        topics.push_back({page.anchor, page.title});
    // The anchors of these last three topics are written again at their headings below; a change
    // to one has to be made in both places.
    topics.push_back({QStringLiteral("cartella"), QStringLiteral("Cartella dei dati")});
    topics.push_back({QStringLiteral("strumento"), QStringLiteral("Lo strumento dei dati")});
    topics.push_back({QStringLiteral("versione"), QStringLiteral("Versione")});

    QString html = QStringLiteral("<h3>Argomenti</h3><ul>");
    for (const Topic& topic : topics)
        html +=
            QStringLiteral("<li><a href='#%1'>%2</a></li>").arg(topic.anchor, escaped(topic.title));
    html += QStringLiteral("</ul>");
    html += heading(topics[0].anchor, topics[0].title) + keysList(windowKeys(mainWindow_));
    // The grid keys are HTML already and are not escaped; fromUtf8 is needed for their accented
    // letters.
    html += heading(topics[1].anchor, topics[1].title) + QString::fromUtf8(kGridKeys);
    for (const HelpPage& page : pages)
        html += heading(page.anchor, page.title) + page.html;
    html += heading(QStringLiteral("cartella"), QStringLiteral("Cartella dei dati")) +
            QStringLiteral("<p>I conti (file <tt>.mdb</tt>), il loro elenco <tt>%1</tt> e i "
                           "modelli di stampa (<tt>.rpt</tt>) sono in <tt>%2</tt> (per il "
                           "programma <tt>%3</tt>).</p>")
                .arg(escaped(QLatin1String(ledger::kAccountSettingName)),
                     escaped(platform::hostPath(dataFolder)), escaped(dataFolder));
    html += heading(QStringLiteral("strumento"), QStringLiteral("Lo strumento dei dati")) +
            QStringLiteral("<p>Si usa da un terminale; il ripristino e l'importazione vogliono "
                           "il programma chiuso.</p>");
    // The loop below escapes the commands but inserts the explanations as they are, so these must
    // be valid HTML.
    const std::pair<const char*, const char*> commands[] = {
        {"gestione-cc-dati backup list", "le copie di sicurezza;"},
        {"gestione-cc-dati backup restore 04827 COPIA", "rimette una copia;"},
        {"gestione-cc-dati export 04827", "i movimenti in CSV o QIF;"},
        {"gestione-cc-dati import 04827 --ledger auto FILE",
         "i movimenti della banca che aggiungerebbe;"},
        {"gestione-cc-dati import 04827 --ledger auto FILE --apply",
         "li scrive, dopo una copia di sicurezza;"},
        {"gestione-cc-dati check", "controlla la cartella e i file dei conti."},
    };
    // Each command over what it does, the two close together.
    for (const auto& [command, what] : commands)
        html += QStringLiteral("<p style='white-space:pre; margin-left:20px; margin-bottom:0px'>"
                               "<tt>%1</tt></p><p style='margin-left:40px; margin-top:2px'>%2</p>")
                    .arg(escaped(QString::fromUtf8(command)), QString::fromUtf8(what));
    html += QStringLiteral("<p>Tutto è descritto nella sua pagina di manuale:</p>") +
            commandBlock(QStringLiteral("man gestione-cc-dati"));
    // The version macro has to expand to a string literal, as QStringLiteral accepts nothing else.
    html += heading(QStringLiteral("versione"), QStringLiteral("Versione")) +
            QStringLiteral("<p>Gestione Conto Corrente %1</p>")
                .arg(QStringLiteral(GESTIONE_CC_VERSION));
    browser->setHtml(html);
}

} // namespace mainwindow
