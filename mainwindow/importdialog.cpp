/*
 * Shows what importing a bank statement would add to an account and hands the plan to a writer
 * once the user presses "Importa". The state is shown_, which holds the reading of the file and
 * the plan made from it; showPlan copies it into the widgets. A change in a column chooser runs
 * rolesChosen, which has the file read again through reread_, replaces shown_ and shows the new
 * plan. importPlan passes the plan to writer_ and closes the dialog only if that succeeds. Reading
 * and writing are both done by the functions given to the constructor.
 */
#include "mainwindow/importdialog.h"

#include "mainwindow/importmovementsmodel.h"
#include "platform/core/displayformat.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace mainwindow
{

namespace
{

using statements::ColumnRole;

const QString kEuroPattern = QStringLiteral("#,##0.00");

// Converts to double before dividing, so that 1549 cents become 15.49; whole-number division would
// lose the 49.
QString euros(std::int64_t cents)
{
    return platform::formatNumber(double(cents) / 100, kEuroPattern) + QStringLiteral(" €");
}

// Every role in the order the choosers list them.
const QVector<ColumnRole>& allRoles()
{
    // The position in this list is also the row in each chooser. A role missing from it would give
    // indexOf the result -1 and leave its chooser with nothing selected.
    static const QVector<ColumnRole> roles{
        ColumnRole::Ignored,   ColumnRole::Date,        ColumnRole::BookingDate,
        ColumnRole::ValueDate, ColumnRole::Description, ColumnRole::Amount,
        ColumnRole::Debit,     ColumnRole::Credit,      ColumnRole::Status,
        ColumnRole::Currency,  ColumnRole::LedgerName,  ColumnRole::Balance,
        ColumnRole::Category};
    return roles;
}

// The amount appears only when there is something to add, and the ending has a singular for
// exactly one: 0 and 2 both take "già presenti".
QString ledgerLine(const QString& caption, const statements::LedgerPlan& plan)
{
    QString line = QStringLiteral("%1: %2 da aggiungere").arg(caption).arg(plan.toAdd);
    if (plan.toAdd > 0)
        line += QStringLiteral(" (%1)").arg(euros(plan.toAddCents));
    line += plan.alreadyThere == 1 ? QStringLiteral(", 1 già presente")
                                   : QStringLiteral(", %1 già presenti").arg(plan.alreadyThere);
    return line;
}

} // namespace

// The order matters: buildLayout reads the header in shown_ and calls roleName_, so both are set
// in the initialiser list, and showPlan writes into widgets that buildLayout has to make first.
ImportDialog::ImportDialog(Shown shown, Reread reread, Writer writer,
                           std::function<QString(statements::ColumnRole)> roleName, QWidget* parent)
    : QDialog(parent), shown_(std::move(shown)), reread_(std::move(reread)),
      writer_(std::move(writer)), roleName_(std::move(roleName))
{
    setObjectName(QStringLiteral("ImportaEstrattoConto"));
    setWindowTitle(QStringLiteral("Importa estratto conto"));
    buildLayout();
    showPlan();
}

ImportDialog::~ImportDialog() = default;

void ImportDialog::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    fileLabel_ = new QLabel(this);
    fileLabel_->setTextFormat(Qt::PlainText);
    fileLabel_->setWordWrap(true);
    layout->addWidget(fileLabel_);
    notesLabel_ = new QLabel(this);
    notesLabel_->setTextFormat(Qt::PlainText);
    notesLabel_->setWordWrap(true);
    layout->addWidget(notesLabel_);
    // A file without a header gets no choosers. They are made once, here; a later reading does not
    // rebuild them.
    if (QWidget* choosers = buildRoleChoosers())
        layout->addWidget(choosers);

    model_ = new ImportMovementsModel(this);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("movimenti"));
    view_->setAccessibleName(QStringLiteral("Movimenti dell'estratto conto"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    // One height for every row: a statement of a hundred thousand lines shows at once.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    // The description takes the width the other columns leave. With the last section not
    // stretched, the state column keeps the width showPlan gives it.
    view_->horizontalHeader()->setSectionResizeMode(ImportMovementsModel::Description,
                                                    QHeaderView::Stretch);
    view_->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(view_, 1);

    problemsCaption_ = new QLabel(
        QStringLiteral("Righe non accettate (finché restano non si può importare nulla):"), this);
    layout->addWidget(problemsCaption_);
    problems_ = new QListWidget(this);
    problems_->setObjectName(QStringLiteral("problemi"));
    problems_->setAccessibleName(QStringLiteral("Righe non accettate"));
    problemsCaption_->setStyleSheet(QStringLiteral("color: #a00000"));
    layout->addWidget(problems_);

    summary_ = new QLabel(this);
    summary_->setTextFormat(Qt::PlainText);
    layout->addWidget(summary_);
    closing_ = new QLabel(this);
    closing_->setTextFormat(Qt::PlainText);
    closing_->setWordWrap(true);
    layout->addWidget(closing_);
    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* buttons = new QDialogButtonBox(this);
    importButton_ = buttons->addButton(QStringLiteral("Importa"), QDialogButtonBox::AcceptRole);
    importButton_->setObjectName(QStringLiteral("Importa"));
    cancelButton_ = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    cancelButton_->setObjectName(QStringLiteral("Annulla"));
    // Enter on the table would otherwise import: the user presses "Importa" on purpose.
    importButton_->setAutoDefault(false);
    // QDialogButtonBox makes its first accept button the default when it is shown and no other is
    // set, so "Annulla" has to be made the default explicitly.
    cancelButton_->setDefault(true);
    connect(importButton_, &QPushButton::clicked, this, &ImportDialog::importPlan);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(900, 620);
}

// Lays out a grid with the captions in column 0, the names of the file's columns in row 0 and
// their choosers in row 1. Returns null when the reading has no header.
QWidget* ImportDialog::buildRoleChoosers()
{
    if (!shown_.reading.header)
        return nullptr;
    const StatementHeader& header = *shown_.reading.header;
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("colonne"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* inside = new QWidget(area);
    auto* grid = new QGridLayout(inside);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Colonna del file:"), inside), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Contenuto:"), inside), 1, 0);
    for (int c = 0; c < header.names.size(); ++c) {
        auto* name = new QLabel(
            header.names[c].isEmpty() ? QStringLiteral("(senza nome)") : header.names[c], inside);
        // The name comes from the file, so it is shown as plain text and markup in it is not
        // interpreted.
        name->setTextFormat(Qt::PlainText);
        grid->addWidget(name, 0, c + 1);
        auto* chooser = new QComboBox(inside);
        chooser->setObjectName(QStringLiteral("ruolo%1").arg(c + 1));
        // The number is put in first and the name last, so a "%1" inside a column name is not
        // replaced.
        chooser->setAccessibleName(
            QStringLiteral("Contenuto della colonna %1 «%2»").arg(c + 1).arg(header.names[c]));
        for (const ColumnRole role : allRoles())
            chooser->addItem(roleName_(role), QVariant::fromValue(int(role)));
        // The header may hold fewer roles than names; the columns beyond them start as ignored.
        const ColumnRole role = c < header.roles.size() ? header.roles[c] : ColumnRole::Ignored;
        // Set before the signal is connected. Otherwise filling the first chooser would already
        // call rolesChosen, with roles for only part of the columns.
        chooser->setCurrentIndex(int(allRoles().indexOf(role)));
        connect(chooser, &QComboBox::currentIndexChanged, this, &ImportDialog::rolesChosen);
        grid->addWidget(chooser, 1, c + 1);
        roleChoosers_.push_back(chooser);
    }
    // The spare space goes to an empty column and row past the last ones: with 5 file columns the
    // grid uses 0 to 5 and column 6 stretches.
    grid->setColumnStretch(int(header.names.size()) + 1, 1);
    grid->setRowStretch(2, 1);
    area->setWidget(inside);
    // The choosers' height, and room for the bar a wide header scrolls with.
    area->setFixedHeight(inside->sizeHint().height() +
                         area->horizontalScrollBar()->sizeHint().height());
    return area;
}

// Columns count from 0. The result is null outside the range, and so for every column when the
// file has no header.
QComboBox* ImportDialog::roleChooser(int column) const
{
    return column >= 0 && column < roleChoosers_.size() ? roleChoosers_[column] : nullptr;
}

// Runs at each change of one chooser but sends the roles of all of them, in column order, because
// the file is read again as a whole.
void ImportDialog::rolesChosen()
{
    statements::ColumnRoles roles;
    for (const QComboBox* chooser : roleChoosers_)
        roles.push_back(ColumnRole(chooser->currentData().toInt()));
    auto again = reread_(roles);
    // On failure shown_ is left as it was, so the table still lists the last plan that could be
    // read; disabling the button keeps that plan from being written.
    if (!again) {
        // The roles stay as chosen; nothing can be imported with them.
        status_->setText(QStringLiteral("Con queste colonne il file non si legge: ") +
                         again.error().userMessage);
        importButton_->setEnabled(false);
        return;
    }
    // Copied before the next line replaces shown_, since the new reading may come without a
    // header.
    const std::optional<StatementHeader> header = shown_.reading.header;
    shown_ = std::move(again.value());
    // The header shown is the one of the choosers, whose roles the user set.
    if (!shown_.reading.header)
        shown_.reading.header = header;
    // A header is present here: choosers exist only if the first reading had one, and the lines
    // above carry it over. Storing the roles in it makes importPlan pass the writer those the user
    // chose.
    shown_.reading.header->roles = roles;
    showPlan();
}

// Rewrites every label, the table and the button from shown_, so it can be called again after each
// reading. The choosers are not touched and keep the user's choice.
void ImportDialog::showPlan()
{
    const statements::ImportPlan& plan = shown_.plan;
    const statements::StatementRead& read = plan.read;
    fileLabel_->setText(
        QStringLiteral("File: %1\nConto: %2").arg(shown_.path, shown_.accountCaption));
    QStringList notes{QStringLiteral("Formato: %1").arg(read.format)};
    if (!read.leftOut.isEmpty())
        notes << QStringLiteral("Movimenti esclusi: %1").arg(read.leftOut.size());
    if (read.balanceLines > 0)
        notes << QStringLiteral("Righe di saldo o di totale saltate: %1").arg(read.balanceLines);
    notes += read.notes;
    notesLabel_->setText(notes.join(QStringLiteral(" · ")));
    model_->setMovements(plan.movements);
    // The widths are measured after the model has received the movements, so that they fit the new
    // rows.
    view_->resizeColumnToContents(ImportMovementsModel::Place);
    view_->resizeColumnToContents(ImportMovementsModel::Ledger);
    view_->resizeColumnToContents(ImportMovementsModel::Date);
    view_->resizeColumnToContents(ImportMovementsModel::Amount);
    view_->setColumnWidth(ImportMovementsModel::State, 200);
    showProblems();

    summary_->setText(ledgerLine(QStringLiteral("Versamenti"), plan.deposits) + QLatin1Char('\n') +
                      ledgerLine(QStringLiteral("Prelievi"), plan.withdrawals) + QLatin1Char('\n') +
                      QStringLiteral("Saldo del conto: %1 ora, %2 dopo l'importazione")
                          .arg(euros(plan.balanceBeforeCents), euros(plan.balanceAfterCents)));

    if (read.closingBalance) {
        const statements::StatedBalance& stated = *read.closingBalance;
        // A stated balance without a valid date is shown without "al" and the date.
        QStringList text{QStringLiteral("Saldo finale dell'estratto conto%1: %2")
                             .arg(stated.date.isValid()
                                      ? QStringLiteral(" al ") + platform::shortDate(stated.date)
                                      : QString(),
                                  euros(stated.cents))};
        if (plan.accountBalanceAtClosing)
            text << QStringLiteral("Saldo del conto a quella data, dopo l'importazione: %1")
                        .arg(euros(*plan.accountBalanceAtClosing));
        if (plan.closingDifference) {
            QString difference =
                QStringLiteral("Differenza: %1").arg(euros(*plan.closingDifference));
            // Zero is tested first, so sameDifferenceAsLast matters only for a real difference: 0
            // gives "(concorda)", 100 euros found the last time too give the longer note, and
            // otherwise the figure stands alone.
            if (*plan.closingDifference == 0)
                difference += QStringLiteral(" (concorda)");
            else if (plan.sameDifferenceAsLast)
                difference +=
                    QStringLiteral(" (concorda, a meno di un saldo iniziale non registrato)");
            text << difference;
        }
        closing_->setText(text.join(QLatin1Char('\n')));
    } else {
        closing_->setText(QStringLiteral("L'estratto conto non indica un saldo finale."));
    }

    // Refusal comes first, so a file with rejected lines shows that message even when it has
    // nothing to add.
    if (plan.refused())
        status_->setText(QStringLiteral("Il file ha righe non accettate: non verrà scritto nulla. "
                                        "Si possono scegliere altre colonne."));
    else if (plan.toAdd() == 0)
        status_->setText(QStringLiteral("Nessun movimento da aggiungere."));
    else
        status_->setText(
            QStringLiteral("«Importa» aggiunge %1 movimenti in un'unica operazione, dopo la copia "
                           "di sicurezza del conto; Ctrl+Z in una griglia la annulla tutta.")
                .arg(plan.toAdd()));
    // Also turns the button on again after a failed reading, once other roles give a plan that can
    // be written.
    importButton_->setEnabled(!plan.refused() && plan.toAdd() > 0);
}

void ImportDialog::showProblems()
{
    const QVector<statements::StatementProblem>& found = shown_.plan.read.problems;
    // The list is filled anew for each plan; without clearing it the problems of earlier readings
    // would pile up.
    problems_->clear();
    for (const statements::StatementProblem& problem : found)
        problems_->addItem(
            QStringLiteral("riga %1: %2")
                .arg(ImportMovementsModel::placeText(problem.place), problem.reason));
    // As tall as the problems, up to five lines; more scroll.
    const int lines = std::min(int(found.size()), 5);
    // With a font height of 16 and a frame of 1, two problems give 2 × 20 + 2 + 4 = 46 pixels, and
    // five or more give 106.
    problems_->setFixedHeight(lines * (problems_->fontMetrics().height() + 4) +
                              2 * problems_->frameWidth() + 4);
    problems_->setVisible(!found.isEmpty());
    problemsCaption_->setVisible(!found.isEmpty());
}

void ImportDialog::importPlan()
{
    // The button's state, set by showPlan and rolesChosen, is the one test of whether the plan may
    // be written; it also holds for a call that does not come from a click.
    if (!importButton_->isEnabled())
        return;
    // If the writer reports failure the dialog stays open with the same plan, so the user can try
    // again or cancel.
    if (writer_(shown_.plan, shown_.reading.header))
        accept();
}

QString ImportDialog::summaryText() const
{
    return summary_->text();
}

QString ImportDialog::closingText() const
{
    return closing_->text();
}

// Holds the outcome of the last reading: the message of showPlan, or the error when the chosen
// columns could not be read.
QString ImportDialog::statusText() const
{
    return status_->text();
}

} // namespace mainwindow
