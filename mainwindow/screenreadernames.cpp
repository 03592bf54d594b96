/*
 * Puts Italian accessible names and descriptions on the window's controls. Fixed texts are written
 * once; those that depend on figures or row counts are written by lambdas that run at once and
 * again at each change signal. nameForScreenReaders starts the three passes and needs the controls
 * and data sources to exist already; it is meant for one call per window, as a second would add a
 * second set of connections. The account buttons get their names apart, from the two functions at
 * the end, which can be called again whenever a caption changes.
 */
#include "mainwindow/screenreadernames.h"

#include "mainwindow/mainwindow.h"
#include "platform/controls/imagecontrol.h"
#include "platform/controls/label.h"
#include "platform/controls/monthcalendar.h"
#include "platform/controls/optionbutton.h"
#include "platform/controls/shape.h"
#include "platform/controls/textbox.h"
#include "platform/core/counttext.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

namespace mainwindow
{

namespace
{

// An empty name leaves the control's present name alone, while the description is written even
// when empty and so replaces the earlier one.
void describe(QWidget* control, const QString& name, const QString& description)
{
    if (!name.isEmpty())
        control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

// The sign is read from the formatted caption, not from a number, so it agrees with what the
// window shows. The minus is looked for first; then one digit from 1 to 9 is enough to make it
// positive: "0,05" is positive, "0,00" has none and is zero.
QString balanceSign(const QString& caption)
{
    if (caption.isEmpty())
        return QStringLiteral("saldo non calcolato");
    if (caption.startsWith(QLatin1Char('-')))
        return QStringLiteral("saldo negativo");
    if (caption.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        return QStringLiteral("saldo positivo");
    return QStringLiteral("saldo pari a zero");
}

// A figure's box and its lire line: both named after what they are and what they show, again
// whenever either caption is set (the lire line is set from the box's own change notification).
void followFigure(platform::Label* box, platform::Label* lire, const QString& what,
                  bool isBalance = false)
{
    // The captures are copies because the lambda outlives this call. The captions are read at each
    // run, never kept.
    const auto update = [box, lire, what, isBalance] {
        const QString euro = box->caption();
        box->setAccessibleName(
            euro.isEmpty()
                ? what + QStringLiteral(": nessun importo")
                : QStringLiteral("%1 %2 euro, %3 lire").arg(what, euro, lire->caption()));
        lire->setAccessibleName(QStringLiteral("%1 in lire: %2").arg(what, lire->caption()));
        if (isBalance)
            box->setAccessibleDescription(balanceSign(euro));
    };
    // When the box changes, the lire line may still hold the former amount, and this run would put
    // it in the name. The second connection writes both names again once the lire line is set.
    // Both are needed.
    QObject::connect(box, &platform::Label::change, box, update);
    QObject::connect(lire, &platform::Label::change, lire, update);
    // The first run is made by hand, since the captions may not change again for a while.
    update();
}

void describeFigures(MainWindow& w)
{
    followFigure(w.controls().deposits.total, w.controls().deposits.lire,
                 QStringLiteral("Totale versamenti"));
    followFigure(w.controls().withdrawals.total, w.controls().withdrawals.lire,
                 QStringLiteral("Totale prelievi"));
    // Only the balance passes true: its description is its sign and is kept up to date by
    // followFigure, so no fixed one is written for it below.
    followFigure(w.controls().balance, w.controls().balanceLire, QStringLiteral("Saldo"), true);
    // The totals' descriptions are fixed. The update in followFigure leaves them alone, so writing
    // them once is enough.
    w.controls().deposits.total->setAccessibleDescription(
        QStringLiteral("Somma degli importi del registro dei versamenti"));
    w.controls().withdrawals.total->setAccessibleDescription(
        QStringLiteral("Somma degli importi del registro dei prelievi"));
    const QString lire = QStringLiteral("Lo stesso importo in lire");
    for (platform::Label* line :
         {w.controls().deposits.lire, w.controls().withdrawals.lire, w.controls().balanceLire})
        line->setAccessibleDescription(lire);
    // The name is the word, so a reader does not depend on how it pronounces the symbol.
    for (platform::Label* sign : {w.controls().deposits.euroSign, w.controls().withdrawals.euroSign,
                                  w.controls().balanceEuroSign})
        describe(sign, QStringLiteral("euro"), QStringLiteral("Gli importi sono in euro"));
    // Only the description is set: these labels keep the name they have.
    for (platform::Label* caption :
         {w.controls().deposits.totalCaption, w.controls().withdrawals.totalCaption,
          w.controls().balanceCaption})
        caption->setAccessibleDescription(QStringLiteral("Didascalia del riquadro sotto"));
    w.controls().accountTitle->setAccessibleDescription(QStringLiteral("Il conto in vista"));
    w.controls().todayDate->setAccessibleDescription(
        QStringLiteral("La data di oggi; un clic la mostra nel calendario"));
    w.controls().todayWeekday->setAccessibleDescription(
        QStringLiteral("Il giorno della settimana di oggi"));
}

// The grid and its table, which holds the focus: named after the ledger, described with the
// columns and the number of rows.
void describeGrids(MainWindow& w)
{
    struct Ledger {
        platform::DataGrid* grid;
        platform::DataSource* source;
        QString name;
        QString what;
    };
    const Ledger ledgers[] = {
        {w.controls().deposits.grid, w.controls().deposits.source, QStringLiteral("Versamenti"),
         QStringLiteral("Registro dei versamenti")},
        {w.controls().withdrawals.grid, w.controls().withdrawals.source, QStringLiteral("Prelievi"),
         QStringLiteral("Registro dei prelievi")},
    };
    for (const Ledger& ledger : ledgers) {
        // The entry is captured by value because the array ends with this function while the
        // lambda stays connected.
        const auto update = [ledger] {
            // The record set is asked of the source at each run, so one put in its place later is
            // counted too. A source without any counts as 0 rows.
            const platform::RecordSet* rows = ledger.source->recordset();
            const int count = rows ? rows->recordCount() : 0;
            const QString description =
                QStringLiteral("%1: data, causale e importo; %2; l'ultima riga ne aggiunge uno")
                    .arg(ledger.what, platform::countText(count, QStringLiteral("movimento"),
                                                          QStringLiteral("movimenti")));
            describe(ledger.grid, ledger.name, description);
            describe(ledger.grid->view(), ledger.name, description);
        };
        // The grid is the context of the connection, which therefore ends when the grid is
        // destroyed and never leaves the lambda with a dead one.
        QObject::connect(&w, &MainWindow::figuresChanged, ledger.grid, update);
        update();
    }
    describe(w.controls().deposits.highlight, QStringLiteral("Versamenti scelti"),
             QStringLiteral("Il riquadro segna il registro che riceve le date e le stampe"));
    describe(w.controls().withdrawals.highlight, QStringLiteral("Prelievi scelti"),
             QStringLiteral("Il riquadro segna il registro che riceve le date e le stampe"));
}

void describeButtons(MainWindow& w)
{
    // The names of these buttons are not set here: they follow the accounts' captions through
    // nameAccountButton.
    for (platform::OptionButton* account :
         {w.controls().account1Button, w.controls().account2Button, w.controls().account3Button})
        account->setAccessibleDescription(
            QStringLiteral("Mostra questo conto; clic destro o F6: Conti…"));
    // The empty name makes describe() keep the button's own and add only the description.
    describe(w.controls().quickWithdrawalButton, QString(),
             QStringLiteral("Scrive nel registro dei prelievi il prelievo mensile Azione Aiuto"));
    describe(w.controls().printFromButton, QStringLiteral("Stampa dal"),
             QStringLiteral("Mostra la data da cui stampare il registro scelto"));
    describe(w.controls().printFromBox, QStringLiteral("Stampa dal giorno"),
             QStringLiteral("La data da cui stampare; un clic e poi un giorno del calendario la "
                            "cambia"));
    describe(w.controls().printFromOkButton, QStringLiteral("OK"),
             QStringLiteral("Stampa il registro scelto dalla data indicata"));
    w.controls().printAllButton->setAccessibleDescription(
        QStringLiteral("Stampa tutto il registro scelto"));
    describe(w.controls().calendar, QStringLiteral("Calendario"),
             QStringLiteral("Un clic su un giorno scrive la data nella cella della data del "
                            "registro scelto, o nella data da cui stampare"));
    describe(w.controls().exitImage, QStringLiteral("Uscita"),
             QStringLiteral("Un clic chiude il programma"));
    // Both pictures get the same texts, so a reader hears them as one and the same thing.
    for (platform::ImageControl* wings :
         {w.controls().openWingsImage, w.controls().closeWingsImage})
        describe(wings, QStringLiteral("Uscita in volo"), QStringLiteral("Immagine dell'uscita"));
}

} // namespace

// Only the name is written, so the description given by describeButtons stays, whichever of the
// two runs first.
void nameAccountButton(QPushButton& button, const QString& caption)
{
    button.setAccessibleName(caption);
}

// Both cases write the name and the description together, so a later call leaves nothing of the
// earlier state: going back to an empty caption restores the general name and its description.
void nameOtherAccountsButton(QPushButton& button, const QString& captionInView)
{
    if (captionInView.isEmpty()) {
        describe(&button, QStringLiteral("Altri conti…"),
                 QStringLiteral("Sceglie uno degli altri conti da mostrare; clic destro o F6: "
                                "Conti…"));
        return;
    }
    describe(&button, captionInView,
             QStringLiteral("Il conto in vista, uno degli altri conti; un clic ne sceglie un "
                            "altro; clic destro o F6: Conti…"));
}

// The three passes do not depend on one another, so their order is free.
void nameForScreenReaders(MainWindow& window)
{
    describeFigures(window);
    describeGrids(window);
    describeButtons(window);
}

} // namespace mainwindow
