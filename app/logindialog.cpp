/*
 * Builds the login window, fills in the system's user name and checks the typed password. The
 * constructor connects the buttons and ends with load(), so the window is complete before exec()
 * shows it. Each way out hides the window, which ends exec(), and the caller then reads loginOk to
 * learn the outcome. The user name is only displayed: checkPassword() verifies the password alone.
 */
#include "app/logindialog.h"

#include "app/startuptimes.h"
#include "platform/controls/bgrcolors.h"
#include "platform/controls/label.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/textbox.h"
#include "platform/core/passwordsetting.h"
#include "platform/core/username.h"

#include <QByteArray>
#include <QCloseEvent>
#include <QPushButton>

namespace app
{

LoginDialog::LoginDialog(QWidget* parent, UserNameCall userName) : platform::Form(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Accesso"));
    setBackColor(platform::bgr::kSilver);
    // A twip is 1/1440 inch, so at 96 dpi this is 250 by 106 pixels.
    setClientSizeTwips(3750, 1590);

    for (int i = 0; i < 2; ++i) {
        labels[i] = new platform::Label(this);
        labels[i]->setObjectName(QStringLiteral("lblLabels(%1)").arg(i));
    }
    labels[0]->setCaption(QStringLiteral("&Nome utente:"));
    labels[1]->setCaption(QStringLiteral("&Password:"));
    place(labels[0], 105, 150, 1080, 248);
    place(labels[1], 105, 540, 1080, 248);

    userNameBox = new platform::TextBox(this);
    userNameBox->setObjectName(QStringLiteral("txtUserName"));
    place(userNameBox, 1305, 135, 2325, 285);

    passwordBox = new platform::TextBox(this);
    passwordBox->setObjectName(QStringLiteral("txtPassword"));
    passwordBox->setPasswordChar(QLatin1Char('*'));
    place(passwordBox, 1305, 525, 2325, 285);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setDefault(true);
    place(okButton, 495, 1020, 1140, 360);

    cancelButton = new QPushButton(QStringLiteral("Annulla"), this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    place(cancelButton, 2100, 1020, 1140, 360);

    // For screen readers; the labels' captions carry the access keys and a colon.
    userNameBox->setAccessibleName(QStringLiteral("Nome utente"));
    userNameBox->setAccessibleDescription(QStringLiteral("L'utente del sistema"));
    passwordBox->setAccessibleName(QStringLiteral("Password"));
    passwordBox->setAccessibleDescription(QStringLiteral("La password di accesso al programma"));
    okButton->setAccessibleDescription(QStringLiteral("Accede con la password scritta"));
    cancelButton->setAccessibleDescription(QStringLiteral("Esce dal programma senza accedere"));

    // A label's access key moves the focus to the control after it in focus order.
    labels[1]->setBuddy(passwordBox);
    labels[0]->setBuddy(userNameBox);
    // Each call puts its second widget right after its first, so the calls follow the chain:
    // password, user name, OK, Cancel.
    setTabOrder(passwordBox, userNameBox);
    setTabOrder(userNameBox, okButton);
    setTabOrder(okButton, cancelButton);
    passwordBox->setFocus();

    connect(okButton, &QPushButton::clicked, this, &LoginDialog::checkPassword);
    connect(cancelButton, &QPushButton::clicked, this, &LoginDialog::cancel);

    load(userName ? userName : &platform::getUserName);
}

void LoginDialog::load(UserNameCall userName)
{
    // The count goes in as the buffer's capacity and comes back as the name's length. For "anna"
    // it returns 5: the first 5 bytes are kept, the zero is found at index 4 and the name is cut
    // to 4 bytes.
    QByteArray buffer(255, ' ');
    std::int32_t count = std::int32_t(buffer.size());
    userName(buffer.data(), &count);
    if (count > 0) {
        // The count includes the terminating zero, at which the name ends.
        QByteArray name = buffer.left(qMin<qsizetype>(count, buffer.size()));
        const qsizetype zero = name.indexOf('\0');
        if (zero >= 0)
            name.truncate(zero);
        userNameBox->setText(QString::fromLocal8Bit(name));
    } else {
        userNameBox->setText(QString());
    }
}

void LoginDialog::checkPassword()
{
    // Stamped before verify(), so the time up to the later stamps includes the password check.
    startuptimes::stamp("invio");
    const auto accepted = platform::passwordsetting::verify(passwordBox->text());
    // The result has three outcomes: a match, a mismatch, or an error when the check itself
    // failed. value() is read only after the error case is ruled out.
    if (accepted && accepted.value()) {
        loginOk = true;
        hide();
        return;
    }
    if (accepted)
        platform::showMessage(this, QStringLiteral("Password non valida. Riprovare."),
                              QStringLiteral("Accesso"));
    else
        platform::showError(this, accepted.error());
    passwordBox->setFocus();
    // Selects the whole refused password, so the next key typed replaces it.
    passwordBox->setSelStart(0);
    passwordBox->setSelLength(int(passwordBox->text().size()));
}

void LoginDialog::cancel()
{
    loginOk = false;
    hide();
}

void LoginDialog::reject()
{
    // Goes through the button so that Esc runs cancel() like a click.
    cancelButton->click();
}

void LoginDialog::closeEvent(QCloseEvent* event)
{
    // The base class handler is not called, since QDialog's would go through reject() and so press
    // Cancel.
    hide();
    event->accept();
}

} // namespace app
