/*
 * Builds the search window and turns its buttons and keys into one signal, findRequested, which
 * carries a direction; the window does no searching itself. LedgerFind answers the signal by
 * reading text() and target(), and reports back through setLedgerName and showNote. The shortcuts
 * press the buttons, so a key and a click take the same path. Closing only hides the window, so
 * the text and target are still there when openForTyping shows it again.
 */
#include "mainwindow/finddialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace mainwindow
{

FindDialog::FindDialog(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmCerca"));
    setWindowTitle(QStringLiteral("Cerca"));
    setModal(false);

    auto* grid = new QGridLayout(this);
    // The layout sets the window's size, so it follows a longer ledger name or note and the user
    // cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    auto* textLabel = new QLabel(QStringLiteral("&Trova:"), this);
    textBox = new QLineEdit(this);
    textBox->setObjectName(QStringLiteral("txtCerca"));
    textBox->setMinimumWidth(260);
    textBox->setPlaceholderText(QStringLiteral("causale, 15,49 o 13/03/2002"));
    textLabel->setBuddy(textBox);
    grid->addWidget(textLabel, 0, 0);
    grid->addWidget(textBox, 0, 1);

    ledgerLabel_ = new QLabel(this);
    grid->addWidget(ledgerLabel_, 1, 0);
    auto* options = new QHBoxLayout;
    // The group keeps one option checked at a time and gives a single signal for a click on
    // whichever option.
    auto* group = new QButtonGroup(this);
    const auto addOption = [&](const char* caption, const char* name) {
        auto* option = new QRadioButton(QString::fromUtf8(caption), this);
        option->setObjectName(QLatin1String(name));
        group->addButton(option);
        options->addWidget(option);
        return option;
    };
    textOption = addOption("&Causale", "optCausale");
    amountOption = addOption("&Importo", "optImporto");
    dateOption = addOption("&Data", "optData");
    allOption = addOption("T&utti e tre", "optTutti");
    // Matches the fallback of target(), which answers All when none of the other three is checked.
    allOption->setChecked(true);
    grid->addLayout(options, 1, 1);

    noteLabel_ = new QLabel(this);
    noteLabel_->setObjectName(QStringLiteral("lblNota"));
    previousButton = new QPushButton(QStringLiteral("&Precedente"), this);
    previousButton->setObjectName(QStringLiteral("cmdPrecedente"));
    // In a dialog a focused push button would otherwise take over as the default, and Enter would
    // then search backward.
    previousButton->setAutoDefault(false);
    nextButton = new QPushButton(QStringLiteral("&Successivo"), this);
    nextButton->setObjectName(QStringLiteral("cmdSuccessivo"));
    nextButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(noteLabel_, 1);
    buttons->addWidget(previousButton);
    buttons->addWidget(nextButton);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(nextButton, &QPushButton::clicked, this,
            [this] { emit findRequested(platform::FindDirection::Forward); });
    connect(previousButton, &QPushButton::clicked, this,
            [this] { emit findRequested(platform::FindDirection::Backward); });
    auto* next = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(next, &QShortcut::activated, nextButton, &QPushButton::click);
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    connect(previous, &QShortcut::activated, previousButton, &QPushButton::click);
    // A note is about the last search; a new text or target starts afresh.
    connect(textBox, &QLineEdit::textEdited, this, [this] { showNote(QString()); });
    // Sent for the user's clicks only: setTarget changes the option without clearing the note.
    connect(group, &QButtonGroup::buttonClicked, this, [this] { showNote(QString()); });
}

QString FindDialog::text() const
{
    // The text is returned as typed, outer spaces included; LedgerFind::find trims it only to test
    // for an empty search.
    return textBox->text();
}

platform::FindTarget FindDialog::target() const
{
    if (textOption->isChecked())
        return platform::FindTarget::Text;
    if (amountOption->isChecked())
        return platform::FindTarget::Amount;
    if (dateOption->isChecked())
        return platform::FindTarget::Date;
    return platform::FindTarget::All;
}

void FindDialog::setTarget(platform::FindTarget target)
{
    switch (target) {
    case platform::FindTarget::Text:
        textOption->setChecked(true);
        break;
    case platform::FindTarget::Amount:
        amountOption->setChecked(true);
        break;
    case platform::FindTarget::Date:
        dateOption->setChecked(true);
        break;
    case platform::FindTarget::All:
        allOption->setChecked(true);
        break;
    }
}

void FindDialog::setLedgerName(const QString& name)
{
    ledgerLabel_->setText(QStringLiteral("In %1:").arg(name));
}

void FindDialog::showNote(const QString& note)
{
    noteLabel_->setText(note);
}

QString FindDialog::note() const
{
    return noteLabel_->text();
}

void FindDialog::openForTyping()
{
    show();
    raise();
    activateWindow();
    // Focus with all the text selected lets the next typing replace the last search.
    textBox->setFocus();
    textBox->selectAll();
}

} // namespace mainwindow
