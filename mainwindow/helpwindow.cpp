/*
 * Fills a separate window with one HTML page put together afresh by refresh(), at construction and
 * at every show. The key table comes from windowKeys, which walks the main window's actions and
 * shortcuts and merges them through addKey, so a command appears there once it has a key and a
 * description. The grid keys and the data tool's commands are fixed text and must be edited here
 * when those change; the folders and the version are filled in from the program's own values.
 */
#include "mainwindow/helpwindow.h"

#include "ledger/accountbackups.h"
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

// The description identifies a command: a second key with the same description joins the first
// entry, and a key already listed there is dropped. F3 set on both grids with one text therefore
// gives one row, while two commands sharing a description would be shown as one.
void addKey(std::vector<WindowKey>& keys, const QKeySequence& sequence, const QString& what)
{
    const QString text = sequence.toString(QKeySequence::NativeText);
    for (WindowKey& key : keys) {
        if (key.what != what)
            continue;
        // Whole keys are compared, not substrings: "F3" is contained in "Shift+F3" and would
        // otherwise be taken as already listed.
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

QString keysTable(const std::vector<WindowKey>& keys)
{
    // Both values go into a single arg call, so a "%1" or "%2" inside a description is not taken
    // for a placeholder.
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='3'>");
    for (const WindowKey& key : keys)
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(escaped(key.keys), escaped(key.what));
    return html + QStringLiteral("</table>");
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
    // findChildren also goes down into child windows, such as the search window, whose keys are
    // not the main window's. Comparing window() leaves those out, and an owner that is not a
    // widget fails the cast and is skipped too.
    const auto ofWindow = [&](const QObject* owner) {
        const auto* widget = qobject_cast<const QWidget*>(owner);
        return widget && widget->window() == &window;
    };
    for (const QAction* action : window.findChildren<QAction*>()) {
        if (!ofWindow(action->parent()))
            continue;
        // Removing the mnemonic mark turns "&Stampa" into "Stampa"; text() returns a copy, so the
        // action keeps its own.
        const QString what = action->whatsThis().isEmpty() ? action->text().remove(QLatin1Char('&'))
                                                           : action->whatsThis();
        // An action without a shortcut adds no entry.
        for (const QKeySequence& sequence : action->shortcuts())
            addKey(keys, sequence, what);
    }
    for (const QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        if (ofWindow(shortcut->parent()) && shortcut->isEnabled())
            addKey(keys, shortcut->key(), shortcut->whatsThis());
    }
    return keys;
}

// The main window is the parent and so deletes this one, but the Window flag still makes it a
// window of its own.
HelpWindow::HelpWindow(QWidget& mainWindow)
    : QWidget(&mainWindow, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("frmGuida"));
    setWindowTitle(QStringLiteral("Guida"));
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("txtGuida"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser);
    // A plain QWidget, unlike a QDialog, does not close on Esc. The action works only once added
    // to the widget, and as its owner is this window, windowKeys does not list it among the main
    // window's keys.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    resize(660, 760);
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
    // The page shows this folder twice: first as the host path, where the user finds the files,
    // then as the path the program itself uses.
    const QString dataFolder = QLatin1String(ledger::kDataFolder);
    QString html = QStringLiteral("<h3>Tasti e comandi</h3>") + keysTable(windowKeys(mainWindow_));
    html += QStringLiteral("<h3>Nelle griglie</h3>") + QString::fromUtf8(kGridKeys);
    html += QStringLiteral(
                "<h3>Cartella dei dati</h3><p>I conti (file <tt>.mdb</tt>) e i modelli di "
                "stampa (<tt>.rpt</tt>) sono in <tt>%1</tt> (per il programma <tt>%2</tt>).</p>")
                .arg(escaped(platform::hostPath(dataFolder)), escaped(dataFolder));
    html += QStringLiteral(
                "<h3>Copie di sicurezza</h3><p>A ogni accesso il programma copia ogni conto in "
                "<tt>%1</tt>; restano le dieci copie più recenti e la più recente di ciascuno "
                "degli ultimi dodici mesi.</p>")
                .arg(escaped(ledger::backupFolder(dataFolder)));
    html += QStringLiteral(
        "<h3>Lo strumento gestione-cc-dati</h3><p>Da un terminale, a programma chiuso per il "
        "ripristino:</p><ul>"
        "<li><tt>gestione-cc-dati backup list</tt>: le copie di sicurezza;</li>"
        "<li><tt>gestione-cc-dati backup restore 04827 COPIA</tt>: rimette una copia;</li>"
        "<li><tt>gestione-cc-dati export 04827</tt>: i movimenti in CSV o QIF;</li>"
        "<li><tt>gestione-cc-dati import 04827 --ledger auto FILE</tt>: i movimenti della "
        "banca (con <tt>--apply</tt> li scrive);</li>"
        "<li><tt>gestione-cc-dati check</tt>: controlla la cartella e i file dei conti.</li>"
        "</ul><p>Tutto è descritto in <tt>man gestione-cc-dati</tt>.</p>");
    html += QStringLiteral("<h3>Versione</h3><p>Gestione Conto Corrente %1</p>")
                .arg(QStringLiteral(GESTIONE_CC_VERSION));
    // Replaces the whole page, so repeated refreshes do not pile up.
    browser->setHtml(html);
}

} // namespace mainwindow
