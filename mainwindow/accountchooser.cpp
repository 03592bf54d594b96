/*
 * Shows a list of captions in a modal dialog and returns the row picked. Callers use choose, which
 * builds the dialog, runs it and reads the list only after acceptance; the button and the
 * activation of a row both end in accept.
 */
#include "mainwindow/accountchooser.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace mainwindow
{

AccountChooser::AccountChooser(QWidget* parent, const QStringList& captions, int current)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AccountChooser"));
    setWindowTitle(QStringLiteral("Altri conti"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("&Conto da vedere:"), this);
    layout->addWidget(intro);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("accounts"));
    list->addItems(captions);
    // An index outside the captions selects the first row. chooseOtherAccount passes a negative
    // one when the account in view has its own button.
    list->setCurrentRow(current >= 0 && current < captions.size() ? current : 0);
    intro->setBuddy(list);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* show = buttons->addButton(QStringLiteral("&Mostra"), QDialogButtonBox::AcceptRole);
    show->setDefault(true);
    buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list, &QListWidget::itemActivated, this, &QDialog::accept);
    list->setFocus();
}

// The index counts within the captions given, so the caller adds its own offset. Accepting an
// empty list also gives -1.
int AccountChooser::choose(QWidget* parent, const QStringList& captions, int current)
{
    AccountChooser chooser(parent, captions, current);
    if (chooser.exec() != QDialog::Accepted)
        return -1;
    return chooser.list->currentRow();
}

} // namespace mainwindow
