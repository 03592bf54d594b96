/*
 * Shows one recurring movement in a modal form and hands back an edited copy; nothing is written
 * to the plan here. The constructor fills the fields from the starting movement, and movement()
 * reads them afresh at each call, so the widgets are the only state. OK leads to accept(), which
 * closes the form only when that reading has an amount above zero and recurring::planProblem has
 * no objection. editRecurring runs the whole exchange and reads the fields once more after OK.
 */
#include "mainwindow/recurringeditor.h"

#include "platform/core/displayformat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mainwindow
{

namespace
{

// The order here is the order of the list. The enum value travels as item data, so the entries can
// be rearranged without changing what movement() returns.
constexpr recurring::Frequency kFrequencies[] = {
    recurring::Frequency::Monthly, recurring::Frequency::Quarterly,
    recurring::Frequency::HalfYearly, recurring::Frequency::Yearly};

// An invalid date opens the field on today, so a movement that has no dates yet still starts from
// a usable one.
QDateEdit* dateEdit(QWidget* parent, const QDate& date)
{
    auto* edit = new QDateEdit(date.isValid() ? date : QDate::currentDate(), parent);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setCalendarPopup(true);
    edit->setLocale(platform::locale());
    return edit;
}

} // namespace

RecurringEditor::RecurringEditor(QWidget* parent, const recurring::RecurringMovement& start,
                                 const QVector<ledger::AccountEntry>& accounts)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMovimentoRicorrente"));
    setWindowTitle(QStringLiteral("Movimento ricorrente"));
    accountChoice = new QComboBox(this);
    // The caption is only shown; the file name kept as item data is what movement() gives back.
    for (const ledger::AccountEntry& account : accounts)
        accountChoice->addItem(ledger::reportCaption(account), account.fileName);
    // MatchFixedString ignores case, so a plan that spells the file name with other capitals still
    // finds its account. The movement then returns with the spelling of the account list.
    int account = accountChoice->findData(start.accountFile, Qt::UserRole, Qt::MatchFixedString);
    if (account < 0 && !start.accountFile.isEmpty()) {
        // A file the setting no longer names stays as the plan has it.
        accountChoice->addItem(start.accountFile, start.accountFile);
        account = accountChoice->count() - 1;
    }
    // With no account file to look for, the search gives -1 and the first account is proposed.
    accountChoice->setCurrentIndex(std::max(account, 0));
    ledgerChoice = new QComboBox(this);
    ledgerChoice->addItem(QStringLiteral("versamenti"), int(ledger::Ledger::Deposits));
    ledgerChoice->addItem(QStringLiteral("prelievi"), int(ledger::Ledger::Withdrawals));
    // The positions 0 and 1 follow the two addItem calls above and must change with them.
    ledgerChoice->setCurrentIndex(start.ledger == ledger::Ledger::Deposits ? 0 : 1);
    descriptionEdit = new QLineEdit(start.description, this);
    // An amount of zero or less leaves the field empty, so the placeholder shows how to write one.
    amountEdit =
        new QLineEdit(start.cents > 0 ? recurring::planAmount(start.cents) : QString(), this);
    amountEdit->setPlaceholderText(QStringLiteral("650,00"));
    frequencyChoice = new QComboBox(this);
    for (const recurring::Frequency f : kFrequencies)
        frequencyChoice->addItem(recurring::frequencyWord(f), int(f));
    frequencyChoice->setCurrentIndex(frequencyChoice->findData(int(start.frequency)));
    dayBox = new QSpinBox(this);
    dayBox->setRange(1, 31);
    dayBox->setValue(std::clamp(start.day, 1, 31));
    fromEdit = dateEdit(this, start.from);
    untilBox = new QCheckBox(QStringLiteral("Fino al"), this);
    untilBox->setChecked(start.until.has_value());
    // Without an end date the field proposes one a year after the start: a start on 1 March gives
    // 1 March of the next year. It counts for nothing until the box is ticked.
    untilEdit = dateEdit(this, start.until.value_or(start.from.addYears(1)));
    // The box was ticked before the connection below exists, so the first state of the field has
    // to be set by hand.
    untilEdit->setEnabled(untilBox->isChecked());
    connect(untilBox, &QCheckBox::toggled, untilEdit, &QWidget::setEnabled);
    problemLabel = new QLabel(this);
    problemLabel->setWordWrap(true);
    problemLabel->setObjectName(QStringLiteral("lblProblema"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Conto"), accountChoice);
    form->addRow(QStringLiteral("Registro"), ledgerChoice);
    form->addRow(QStringLiteral("Descrizione"), descriptionEdit);
    form->addRow(QStringLiteral("Importo"), amountEdit);
    form->addRow(QStringLiteral("Frequenza"), frequencyChoice);
    form->addRow(QStringLiteral("Giorno"), dayBox);
    form->addRow(QStringLiteral("Dal"), fromEdit);
    form->addRow(untilBox, untilEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    // accept() is virtual, so this connection reaches the check in RecurringEditor::accept().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problemLabel);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

recurring::RecurringMovement RecurringEditor::movement() const
{
    recurring::RecurringMovement m;
    m.accountFile = accountChoice->currentData().toString();
    m.ledger = ledger::Ledger(ledgerChoice->currentData().toInt());
    m.description = descriptionEdit->text().trimmed();
    // Text that cannot be read as an amount becomes 0, which accept() then refuses like a written
    // zero.
    m.cents = recurring::readPlanAmount(amountEdit->text().trimmed()).value_or(0);
    m.frequency = recurring::Frequency(frequencyChoice->currentData().toInt());
    m.day = dayBox->value();
    m.from = fromEdit->date();
    // The end date stays unset when the box is not ticked, though the disabled field still holds a
    // date.
    if (untilBox->isChecked())
        m.until = untilEdit->date();
    return m;
}

void RecurringEditor::accept()
{
    const recurring::RecurringMovement m = movement();
    // The amount comes first because a 0 may stand for unreadable text, and the message shows the
    // form to write it in. Only then is planProblem asked about the rest.
    QString problem = m.cents <= 0 ? QStringLiteral("l'importo va scritto come 650,00, sopra zero.")
                                   : recurring::planProblem(m);
    // The test for empty comes first because an empty string has no first character to replace.
    if (!problem.isEmpty())
        problem[0] = problem[0].toUpper();
    // This is set even when there is no problem, which clears the message of an earlier attempt.
    problemLabel->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}

std::optional<recurring::RecurringMovement> editRecurring(QWidget* parent,
                                                          const recurring::RecurringMovement& start)
{
    RecurringEditor editor(parent, start, ledger::accounts());
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    return editor.movement();
}

} // namespace mainwindow
