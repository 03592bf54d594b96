/*
 * Shows a login form and leaves the outcome in loginOk. The constructor builds the controls,
 * connects the two buttons and, at the end, fills in the user name. OK verifies the password:
 * success sets loginOk and hides the form, while a refusal keeps it open for another try. The
 * slots hide the form rather than delete it, so loginOk can still be read afterwards.
 */
#include "app/frmlogin.h"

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

frmLogin::frmLogin(QWidget* parent, UserNameCall userName) : platform::Form(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Accesso"));
    setBackColor(0x00C0C0C0);
    // A twip is 1/1440 of an inch, so this is about 2.6 by 1.1 inches.
    setClientSizeTwips(3750, 1590);

    for (int i = 0; i < 2; ++i) {
        lblLabels[i] = new platform::Label(this);
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels(%1)").arg(i));
    }
    lblLabels[0]->setCaption(QStringLiteral("&Nome utente:"));
    lblLabels[1]->setCaption(QStringLiteral("&Password:"));
    place(lblLabels[0], 105, 150, 1080, 248);
    place(lblLabels[1], 105, 540, 1080, 248);

    txtUserName = new platform::TextBox(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    place(txtUserName, 1305, 135, 2325, 285);

    txtPassword = new platform::TextBox(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setPasswordChar(QLatin1Char('*'));
    place(txtPassword, 1305, 525, 2325, 285);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    place(cmdOK, 495, 1020, 1140, 360);

    cmdCancel = new QPushButton(QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    place(cmdCancel, 2100, 1020, 1140, 360);

    // A label's access key moves the focus to the control after it in focus order.
    lblLabels[1]->setBuddy(txtPassword);
    lblLabels[0]->setBuddy(txtUserName);
    // The focus goes from the password to the user name, OK and "Annulla": the name is filled in
    // already, so typing starts at the password.
    setTabOrder(txtPassword, txtUserName);
    setTabOrder(txtUserName, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    txtPassword->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);

    // Comes last because it writes into txtUserName. A null userName selects the platform's own
    // call; a caller can pass another source for the name.
    Form_Load(userName ? userName : &platform::getUserName);
}

void frmLogin::Form_Load(UserNameCall userName)
{
    QByteArray buffer(255, ' ');
    std::int32_t count = std::int32_t(buffer.size());
    userName(buffer.data(), &count);
    if (count > 0) {
        // The count includes the terminating zero, at which the name ends.
        QByteArray name = buffer.left(qMin<qsizetype>(count, buffer.size()));
        // For the name "user" with its zero, count is 5: left(5) keeps the zero, it is found at
        // index 4, and truncate(4) leaves "user". qMin keeps a count above 255 within the buffer.
        const qsizetype zero = name.indexOf('\0');
        if (zero >= 0)
            name.truncate(zero);
        txtUserName->setText(QString::fromLocal8Bit(name));
    } else {
        txtUserName->setText(QString());
    }
}

void frmLogin::cmdOK_Click()
{
    const auto accepted = platform::passwordsetting::verify(txtPassword->text());
    // Both tests are needed: accepted alone only says that the check could be made, and its value
    // says whether the password matched.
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
    txtPassword->setFocus();
    // Selects the whole refused password, so that typing replaces it.
    txtPassword->setSelStart(0);
    txtPassword->setSelLength(int(txtPassword->text().size()));
}

void frmLogin::cmdCancel_Click()
{
    loginOk = false;
    hide();
}

void frmLogin::reject()
{
    // Goes through the button, so that dismissing the form resets loginOk just as "Annulla" does.
    cmdCancel->click();
}

void frmLogin::closeEvent(QCloseEvent* event)
{
    // Closing the window hides the form and leaves loginOk as it is.
    hide();
    event->accept();
}

} // namespace app
