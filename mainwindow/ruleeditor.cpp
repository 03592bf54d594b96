/*
 * Lets the user edit one category rule in a modal form and returns the edited copy. The
 * constructor fills the fields from the given rule, rule() rebuilds a rule from them, and accept()
 * keeps the form open while categories::ruleProblem objects. editRule ties these together, and
 * what it returns after OK is read by the same rule() that was checked.
 */
#include "mainwindow/ruleeditor.h"

#include "platform/controls/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace mainwindow
{

RuleEditor::RuleEditor(QWidget* parent, const categories::CategoryRule& rule,
                       const QStringList& knownCategories)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRegola"));
    setWindowTitle(QStringLiteral("Regola"));
    textEdit = new QLineEdit(rule.text, this);
    textEdit->setObjectName(QStringLiteral("txtTesto"));
    textEdit->setAccessibleName(QStringLiteral("Testo cercato nella descrizione"));
    ledgerChoice = new QComboBox(this);
    ledgerChoice->setObjectName(QStringLiteral("cboRegistro"));
    ledgerChoice->addItem(QStringLiteral("prelievi"), int(categories::RuleLedger::Withdrawals));
    ledgerChoice->addItem(QStringLiteral("versamenti"), int(categories::RuleLedger::Deposits));
    ledgerChoice->addItem(QStringLiteral("entrambi"), int(categories::RuleLedger::Both));
    // The entry is found by its value, so the order of the list need not follow the enum.
    ledgerChoice->setCurrentIndex(ledgerChoice->findData(int(rule.ledger)));
    categoryChoice = new QComboBox(this);
    categoryChoice->setObjectName(QStringLiteral("cboCategoria"));
    categoryChoice->setEditable(true);
    categoryChoice->addItems(knownCategories);
    // The box is editable, so a category missing from the list is still shown and kept. The text
    // is set after addItems because filling an empty box selects its first item, which would
    // replace the text.
    categoryChoice->setCurrentText(rule.category);
    deductibleBox = new QCheckBox(QStringLiteral("Spesa detraibile"), this);
    deductibleBox->setObjectName(QStringLiteral("chkDetraibile"));
    deductibleBox->setChecked(rule.deductible);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Testo nella descrizione:"), textEdit);
    form->addRow(QStringLiteral("Registro:"), ledgerChoice);
    form->addRow(QStringLiteral("Categoria:"), categoryChoice);
    form->addRow(QString(), deductibleBox);
    form->addRow(buttons);
    resize(440, sizeHint().height());
}

categories::CategoryRule RuleEditor::rule() const
{
    // simplified() trims the ends and reduces inner runs of blanks to one: "  luce   gas " becomes
    // "luce gas". The braces fill CategoryRule by position, so their order must follow its
    // members.
    return {textEdit->text().simplified(),
            categories::RuleLedger(ledgerChoice->currentData().toInt()),
            categoryChoice->currentText().simplified(), deductibleBox->isChecked()};
}

void RuleEditor::accept()
{
    // The rule is checked as it would be returned, with the blanks already reduced. On a problem
    // the return leaves the form open and the fields as typed.
    if (const QString why = categories::ruleProblem(rule()); !why.isEmpty()) {
        platform::showMessage(this, QStringLiteral("La regola non va: %1").arg(why), windowTitle());
        return;
    }
    QDialog::accept();
}

std::optional<categories::CategoryRule>
editRule(QWidget* parent, const categories::CategoryRule& rule, const QStringList& knownCategories)
{
    RuleEditor editor(parent, rule, knownCategories);
    // The editor lives on the stack and outlasts exec(), so its fields can still be read after it
    // closes.
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    return editor.rule();
}

} // namespace mainwindow
