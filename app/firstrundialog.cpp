/*
 * Prepares the missing data on a first start. firstRunCanMend looks at what already exists; the
 * dialog then lists what is missing and collects the password and the accounts, and create() does
 * the work. Its order is fixed: check the accounts, store the password, prepare the data, and only
 * then accept. A failure in one of these shows an error and leaves the dialog open for another
 * try, with asksPassword_ remembering whether the password still has to be stored.
 */
#include "app/firstrundialog.h"

#include "app/firstrunaccounts.h"
#include "ledger/accounttable.h"
#include "ledger/ledgerfile.h"
#include "platform/controls/messagebox.h"
#include "platform/core/passwordsetting.h"
#include "platform/core/programpath.h"
#include "platform/data/database.h"
#include "setup/setup.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app
{

namespace
{

const QString kDataFolder = QString::fromLatin1(ledger::kDataFolder);

// What prepareData will create in the present state, in its own order.
QStringList plannedPieces(bool* asksPassword)
{
    QStringList lines;
    const QString folderHost = platform::hostPath(kDataFolder);
    const bool folderThere = QFileInfo(folderHost).isDir();
    if (!folderThere)
        lines << QStringLiteral("la cartella dei dati %1, in %2").arg(kDataFolder, folderHost);
    for (const ledger::AccountEntry& account : ledger::accounts()) {
        const QString file = account.databaseFile();
        // Without the folder no account file can be there, so each one is listed without looking
        // on the disk.
        if (!folderThere || !platform::fileExists(file))
            lines << QStringLiteral("il file del conto %1").arg(file);
    }
    lines << QStringLiteral("i modelli di stampa che mancano");
    *asksPassword = !platform::passwordsetting::exists();
    // The constructor builds the password boxes from this same answer, so the list and the form
    // agree.
    if (*asksPassword)
        lines << QStringLiteral("la password di accesso, in %1")
                     .arg(platform::passwordsetting::settingFile());
    return lines;
}

} // namespace

bool firstRunCanMend()
{
    const QFileInfo folder(platform::hostPath(kDataFolder));
    // A missing folder passes, since it can be created; something else under that name stops the
    // set-up.
    if (folder.exists() && !folder.isDir())
        return false;
    // A present account file that is not a ledger is the user's to restore: never set up over.
    for (const ledger::AccountEntry& account : ledger::accounts()) {
        const QString file = account.databaseFile();
        if (platform::fileExists(file) && !ledger::checkLedgerFile(file).ok())
            return false;
    }
    // A missing password can be asked for in the dialog, but one that is already set must pass its
    // check.
    return !platform::passwordsetting::exists() || platform::passwordsetting::check().ok();
}

FirstRunDialog::FirstRunDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FirstRunDialog"));
    setWindowTitle(QStringLiteral("Primo avvio"));
    // Must come before the layout, because it also sets asksPassword_, which decides whether the
    // password boxes are built. When they are not, password, repeated and reason stay as they were
    // declared, null.
    planned_ = plannedPieces(&asksPassword_);
    setMinimumWidth(520);

    auto* layout = new QVBoxLayout(this);
    QString text = QStringLiteral("<p>Questo è il primo avvio: mancano ancora i dati di Gestione "
                                  "Conto Corrente. Verranno creati:</p><ul>");
    // The lines hold paths and file names, and the label shows rich text: unescaped, a < or & in a
    // path would be read as markup.
    for (const QString& line : planned_)
        text += QStringLiteral("<li>%1</li>").arg(line.toHtmlEscaped());
    text += QStringLiteral("</ul><p>Nessun file esistente viene modificato. La cartella dei dati e "
                           "la password sono accessibili solo al tuo utente.</p>");
    auto* intro = new QLabel(text, this);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::RichText);
    layout->addWidget(intro);

    if (asksPassword_) {
        auto* form = new QFormLayout;
        password = new QLineEdit(this);
        password->setObjectName(QStringLiteral("password"));
        password->setEchoMode(QLineEdit::Password);
        repeated = new QLineEdit(this);
        repeated->setObjectName(QStringLiteral("repeated"));
        repeated->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("&Password di accesso:"), password);
        form->addRow(QStringLiteral("&Ripetere la password:"), repeated);
        layout->addLayout(form);
        auto* caseNote = new QLabel(
            QStringLiteral("All'accesso maiuscole e minuscole non fanno differenza."), this);
        caseNote->setWordWrap(true);
        layout->addWidget(caseNote);
        reason = new QLabel(this);
        reason->setObjectName(QStringLiteral("reason"));
        reason->setWordWrap(true);
        reason->setStyleSheet(QStringLiteral("color: #a00000;"));
        layout->addWidget(reason);
        // Both boxes are watched because a mismatch can appear or go away by typing in either one.
        connect(password, &QLineEdit::textChanged, this, &FirstRunDialog::updateReason);
        connect(repeated, &QLineEdit::textChanged, this, &FirstRunDialog::updateReason);
    }

    accounts = new FirstRunAccounts(this);
    layout->addWidget(accounts);

    demo = new QCheckBox(QStringLiteral("Inserire alcuni mesi di movimenti di &esempio nei conti"),
                         this);
    demo->setObjectName(QStringLiteral("demo"));
    layout->addWidget(demo);

    auto* buttons = new QDialogButtonBox(this);
    createButton = buttons->addButton(QStringLiteral("&Crea"), QDialogButtonBox::AcceptRole);
    createButton->setObjectName(QStringLiteral("createButton"));
    createButton->setDefault(true);
    cancelButton = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    connect(createButton, &QPushButton::clicked, this, &FirstRunDialog::create);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    if (asksPassword_) {
        // Left until here because updateReason uses createButton, which did not exist when the
        // boxes were made. With both boxes still empty it disables "Crea" and shows no reason.
        updateReason();
        password->setFocus();
    }
}

void FirstRunDialog::updateReason()
{
    QString why;
    // Two empty boxes give no reason, so the dialog does not open with a complaint. After that the
    // password rules come first, and a mismatch is named only for a password that passes them.
    if (!password->text().isEmpty() || !repeated->text().isEmpty()) {
        if (const auto usable = setup::checkNewPassword(password->text()); !usable)
            why = usable.error().userMessage;
        else if (password->text() != repeated->text())
            why = QStringLiteral("Le due password non coincidono.");
    }
    reason->setText(why);
    // The test for an empty password is needed on its own: with both boxes empty, why is empty
    // too, and "Crea" would otherwise be enabled.
    createButton->setEnabled(!password->text().isEmpty() && why.isEmpty());
}

void FirstRunDialog::create()
{
    // The accounts are checked before anything, the password included, is written.
    const auto chosen = accounts->accounts();
    if (!chosen) {
        platform::showError(this, chosen.error());
        return;
    }
    if (asksPassword_) {
        // Repeats the conditions of updateReason before anything is stored. It returns without a
        // message because the button is normally disabled in these cases.
        if (const auto usable = setup::checkNewPassword(password->text());
            !usable || password->text() != repeated->text())
            return;
        if (const auto stored = platform::passwordsetting::store(password->text()); !stored) {
            platform::showError(this, stored.error());
            return;
        }
        // From here on the setting is there: a retry after a failure below must not ask again.
        asksPassword_ = false;
        // clear() emits textChanged, so updateReason runs and disables "Crea" for the empty
        // password. The button must therefore be enabled after both boxes are cleared; the other
        // way round, no retry would be possible after a failure below.
        password->clear();
        repeated->clear();
        password->setEnabled(false);
        repeated->setEnabled(false);
        createButton->setEnabled(true);
    }
    setup::SetupOptions options;
    options.demo = demo->isChecked();
    // options.accounts is filled only for a changed list; accounts left as they were filled in are
    // not handed to the set-up.
    if (accounts->changed())
        options.accounts = chosen.value();
    const auto report = setup::prepareData(options, QDate::currentDate());
    if (!report) {
        platform::showError(this, report.error());
        return;
    }
    // Reached only when prepareData has succeeded, which is why offerFirstRun can take Accepted to
    // mean that everything is set up.
    accept();
}

bool offerFirstRun()
{
    FirstRunDialog dialog;
    return dialog.exec() == QDialog::Accepted;
}

} // namespace app
