/*
 * Drives the login dialog through its own controls, with keys, clicks and direct calls, then reads
 * loginOk, the focus, the text selection and the recorded message boxes. One drive folder holding
 * the stored password ABCD serves the whole suite, while the message recorder is new for each
 * test. Tests that need the keyboard focus take an active window from shownDialog; those about the
 * modal display call exec() and act from a timer queued before it. Fake user-name calls near the
 * end show what the dialog passes and how it reads the answer. The last test moves the password
 * setting elsewhere, so it has to put the suite's back.
 */
#include "app/logindialog.h"
#include "platform/controls/label.h"
#include "platform/controls/textbox.h"
#include "platform/controls/twips.h"
#include "platform/core/passwordsetting.h"
#include "platform/core/programpath.h"
#include "support/driveroot.h"
#include "support/messagerecorder.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Compared in full, so a change of the dialog's wording has to be made here as well.
const QString kRefused = QStringLiteral("Password non valida. Riprovare.");

// GoogleTest builds a new object of this class for each test, so messages starts out empty every
// time; only the static drive lives from one test to the next.
class LoginTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One digest for the suite: hashing is deliberately slow.
        suiteDrive_ = new testsupport::DriveRoot;
        // The drive has to exist first, because the setting is written below its folder. The
        // password is stored in capitals, and the tests type it in small letters too.
        ASSERT_TRUE(platform::passwordsetting::store(QStringLiteral("ABCD")).ok());
    }
    static void TearDownTestSuite()
    {
        delete suiteDrive_;
        suiteDrive_ = nullptr;
    }

    // A dialog on screen with the keyboard focus, as the start-up shows it.
    std::unique_ptr<app::LoginDialog> shownDialog(app::LoginDialog::UserNameCall call = nullptr)
    {
        // A null call is the dialog's default; the tests that pass no function make no claim about
        // the user name shown.
        auto dialog = std::make_unique<app::LoginDialog>(nullptr, call);
        dialog->show();
        dialog->activateWindow();
        // The window system activates a window some time after the request, and until then
        // focusWidget() may be null, which would break the key tests. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // For tests that run several cases in one body: each case then counts its boxes from 0. Texts
    // and titles go together by index, so both are emptied.
    void clearMessages()
    {
        messages.texts.clear();
        messages.titles.clear();
    }

    // Owned by the suite's set-up and tear-down and null outside them. The missing-setting test
    // reads its path to bring the suite's setting back.
    static testsupport::DriveRoot* suiteDrive_;
    // Answers every box of the test; a second recorder would unhook it when destroyed.
    testsupport::MessageRecorder messages;
};

testsupport::DriveRoot* LoginTest::suiteDrive_ = nullptr;

TEST_F(LoginTest, WindowIsAFixedDialogWithoutTaskbarEntry)
{
    // Never shown: all that is checked here must already hold once the constructor returns.
    app::LoginDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Accesso"));
    EXPECT_EQ(dialog.size(), QSize(250, 106));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // The window type is a value of several bits, not one flag. Tool contains the bits of Dialog,
    // so testing for Dialog would pass on a Tool window too; masking and comparing the whole value
    // tells them apart.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(platform::toBgr(dialog.palette().color(QPalette::Window)), 0x00C0C0C0u);
    EXPECT_FALSE(dialog.loginOk);
}

// What a screen reader reads of each control, through the accessibility tree: the boxes named
// without the access key's mark and the colon, everything described.
TEST_F(LoginTest, ScreenReaderNamesAndDescribesEveryControl)
{
    const auto dialog = shownDialog();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(dialog.get());
    ASSERT_NE(face, nullptr);
    QStringList names;
    // Labels are listed like the other children, but as static text they need no description. The
    // names gathered here are compared in order as well: labels, boxes, buttons.
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        names << child->text(QAccessible::Name);
        if (child->role() != QAccessible::StaticText) {
            EXPECT_FALSE(child->text(QAccessible::Description).isEmpty())
                << names.last().toStdString();
        }
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Nome utente:"), QStringLiteral("Password:"),
                                  QStringLiteral("Nome utente"), QStringLiteral("Password"),
                                  QStringLiteral("OK"), QStringLiteral("Annulla")}));
}

TEST_F(LoginTest, ControlsStandAtTheirPlacesWithTheirCaptionsAndFont)
{
    app::LoginDialog dialog;
    struct Place {
        QWidget* control;
        int left, top, width, height;
        QString text;
    };
    // Places are in twips, 1440 to the inch, so 15 to a pixel at 96 dots per inch. There the user
    // name box, at 1305, 135 and sized 2325 by 285, stands at pixel 87, 9 and is 155 by 19.
    const Place places[] = {
        {dialog.labels[0], 105, 150, 1080, 248, QStringLiteral("&Nome utente:")},
        {dialog.labels[1], 105, 540, 1080, 248, QStringLiteral("&Password:")},
        {dialog.userNameBox, 1305, 135, 2325, 285, QString()},
        {dialog.passwordBox, 1305, 525, 2325, 285, QString()},
        {dialog.okButton, 495, 1020, 1140, 360, QStringLiteral("OK")},
        {dialog.cancelButton, 2100, 1020, 1140, 360, QStringLiteral("Annulla")},
    };
    for (const Place& p : places) {
        ASSERT_NE(p.control, nullptr);
        SCOPED_TRACE(p.control->objectName().toStdString());
        // The expected side goes through the same conversion, so a height such as 248, which is no
        // whole number of pixels at 15 twips each, needs no rounding rule here.
        EXPECT_EQ(p.control->geometry(), platform::twipsRect(p.left, p.top, p.width, p.height));
        EXPECT_EQ(p.control->font().family(), QStringLiteral("Liberation Sans"));
        EXPECT_DOUBLE_EQ(p.control->font().pointSizeF(), 8.25);
        EXPECT_FALSE(p.control->font().bold());
        // The casts give null for a control of another kind, so the empty text listed for the two
        // boxes is never compared.
        if (auto* label = qobject_cast<QLabel*>(p.control)) {
            EXPECT_EQ(label->text(), p.text);
        }
        if (auto* button = qobject_cast<QPushButton*>(p.control)) {
            EXPECT_EQ(button->text(), p.text);
        }
    }
    EXPECT_EQ(dialog.passwordBox->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.userNameBox->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(dialog.okButton->isDefault());
    EXPECT_EQ(dialog.labels[0]->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dialog.labels[1]->focusPolicy(), Qt::NoFocus);
}

TEST_F(LoginTest, PasswordIsShownAsStars)
{
    auto dialog = shownDialog();
    QTest::keyClicks(dialog->passwordBox, QStringLiteral("ABCD"));
    EXPECT_EQ(dialog->passwordBox->displayText(), QStringLiteral("****"));
    // No expectation reads the picture and the result of save is ignored, so a folder that cannot
    // be written does not fail the test.
    dialog->grab().save(QStringLiteral("/tmp/frmlogin.png"));
}

TEST_F(LoginTest, OpensWithFocusInPasswordAndTabWalksTheFocusOrder)
{
    auto dialog = shownDialog();
    EXPECT_EQ(QApplication::focusWidget(), dialog->passwordBox);
    // The dialog opens in the password box, so four steps that end there again prove that the
    // order is a closed ring.
    const QWidget* order[] = {dialog->userNameBox, dialog->okButton, dialog->cancelButton,
                              dialog->passwordBox};
    for (const QWidget* expected : order) {
        // Sent to whichever control has the focus now, since each Tab has to start from where the
        // last one landed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << "expected " << expected->objectName().toStdString();
    }
}

TEST_F(LoginTest, AccessKeysMoveTheFocus)
{
    auto dialog = shownDialog();
    // N and P are the letters marked in the two label texts. The labels themselves take no focus,
    // so the keys have to reach the boxes beside them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->userNameBox);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->passwordBox);
}

TEST_F(LoginTest, PasswordInAnyLettersIsAccepted)
{
    for (const char* typed : {"ABCD", "abcd", "AbCd", "abCD"}) {
        SCOPED_TRACE(typed);
        auto dialog = shownDialog();
        QTest::keyClicks(dialog->passwordBox, QString::fromLatin1(typed));
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        EXPECT_TRUE(dialog->loginOk);
        EXPECT_FALSE(dialog->isVisible());
    }
    // Counted once after the loop: the recorder gathers from all four dialogs, so 0 means that
    // none of them showed a box.
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(LoginTest, WrongPasswordIsRefusedAndSelectedForRetyping)
{
    // Only the case of the letters is forgiven. Spaces before, after or inside are not trimmed
    // away, and an empty, shorter or longer text is refused too.
    for (const char* typed : {"WXYZ", " ABCD", "ABCD ", "", "ABC", "ABCDE", "AB CD"}) {
        SCOPED_TRACE(std::string("'") + typed + "'");
        clearMessages();
        auto dialog = shownDialog();
        QTest::keyClicks(dialog->passwordBox, QString::fromLatin1(typed));
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);

        // ASSERT, because the next lines index the first entry.
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.texts[0], kRefused);
        EXPECT_EQ(messages.titles[0], QStringLiteral("Accesso"));
        EXPECT_FALSE(dialog->loginOk);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), dialog->passwordBox);
        EXPECT_EQ(dialog->passwordBox->selStart(), 0);
        // The whole text is selected, spaces included: 5 characters for "ABCD " and 0 for the
        // empty text.
        EXPECT_EQ(dialog->passwordBox->selLength(), int(std::strlen(typed)));

        // Typing replaces the selection, so only the new letters remain. Had the refusal left the
        // text unselected, the old characters would still be there and the retry would fail.
        QTest::keyClicks(dialog->passwordBox, QStringLiteral("abcd"));
        EXPECT_EQ(dialog->passwordBox->text(), QStringLiteral("abcd"));
        QTest::keyClick(dialog->passwordBox, Qt::Key_Return);
        EXPECT_TRUE(dialog->loginOk);
        // Still the one box from the refusal: the accepted retry adds none.
        EXPECT_EQ(messages.count(), 1);
    }
}

TEST_F(LoginTest, EnterInEitherBoxPressesOk)
{
    struct EnterCase {
        const char* password;
        bool inUserName;
        bool accepted;
    };
    const EnterCase cases[] = {
        {"abcd", false, true}, {"abcd", true, true}, {"nope", false, false}, {"nope", true, false}};
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(std::string(c.password) +
                     (c.inUserName ? " in txtUserName" : " in txtPassword"));
        clearMessages();
        auto dialog = shownDialog();
        dialog->passwordBox->setText(QString::fromLatin1(c.password));
        // Both sides are cast to QWidget because the conditional operator needs one common type.
        QWidget* box = c.inUserName ? static_cast<QWidget*>(dialog->userNameBox)
                                    : static_cast<QWidget*>(dialog->passwordBox);
        box->setFocus();
        // This is the Enter key of the number pad; other tests send Key_Return, the main one, so
        // both are covered.
        QTest::keyClick(box, Qt::Key_Enter);
        EXPECT_EQ(dialog->loginOk, c.accepted);
        EXPECT_EQ(dialog->isVisible(), !c.accepted);
        EXPECT_EQ(messages.texts, c.accepted ? QStringList() : QStringList{kRefused});
    }
}

TEST_F(LoginTest, CancelEscapeAndCloseBoxEndTheModalDisplayWithLoginRefused)
{
    enum class Way { CancelButton, EscapeKey, CloseBox };
    for (Way way : {Way::CancelButton, Way::EscapeKey, Way::CloseBox}) {
        for (bool refusedFirst : {false, true}) {
            // The tens digit is the way out and the units digit tells whether a refusal came
            // first: 21 is the close box after a refusal.
            SCOPED_TRACE(int(way) * 10 + int(refusedFirst));
            clearMessages();
            app::LoginDialog dialog;
            // Queued before exec(), which does not return while the dialog is open; the timer
            // fires inside the dialog's own event loop. With the dialog as context object, it
            // cannot fire after the dialog is gone.
            QTimer::singleShot(0, &dialog, [&] {
                if (refusedFirst) {
                    dialog.passwordBox->setText(QStringLiteral("WXYZ"));
                    dialog.okButton->click();
                }
                // Typing the right password without OK changes nothing.
                dialog.passwordBox->setText(QStringLiteral("ABCD"));
                switch (way) {
                case Way::CancelButton:
                    QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
                    break;
                case Way::EscapeKey:
                    QTest::keyClick(dialog.passwordBox, Qt::Key_Escape);
                    break;
                case Way::CloseBox:
                    dialog.close();
                    break;
                }
            });
            // Coming back from here is part of the test: a way out that failed to end the modal
            // display would leave the test waiting.
            dialog.exec();
            EXPECT_FALSE(dialog.loginOk);
            EXPECT_FALSE(dialog.isVisible());
            // Leaving the dialog shows no box of its own; the only one comes from the refusal.
            EXPECT_EQ(messages.count(), refusedFirst ? 1 : 0);
        }
    }
}

TEST_F(LoginTest, AcceptedPasswordEndsTheModalDisplay)
{
    app::LoginDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClicks(dialog.passwordBox, QStringLiteral("abcd"));
        QTest::keyClick(dialog.passwordBox, Qt::Key_Return);
    });
    dialog.exec();
    EXPECT_TRUE(dialog.loginOk);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(LoginTest, UserNameBoxHasNoEffectOnTheLogin)
{
    // The middle case puts the right password in the wrong box, which must not help: the first OK
    // is refused whatever the name is.
    for (const char* userName : {"", "ABCD", "qualcuno"}) {
        SCOPED_TRACE(userName);
        clearMessages();
        auto dialog = shownDialog();
        dialog->userNameBox->setText(QString::fromLatin1(userName));
        dialog->passwordBox->setText(QStringLiteral("WXYZ"));
        dialog->okButton->click();
        EXPECT_FALSE(dialog->loginOk);
        dialog->passwordBox->setText(QStringLiteral("ABCD"));
        dialog->okButton->click();
        EXPECT_TRUE(dialog->loginOk);
        EXPECT_EQ(messages.count(), 1);
    }
}

// Fake user-name calls: each checks what the dialog passes and answers as the operating system may.
int seenCount = 0;
// Both values are set again before each case, so a dialog that made no call could not pass on what
// an earlier case left behind.
bool seenBlanks = false;

// Has to run first in each fake: it reads the count and the buffer as the dialog passed them,
// before the answer overwrites both.
void recordCall(char* buffer, std::int32_t* count)
{
    seenCount = *count;
    seenBlanks = true;
    for (int i = 0; i < *count; ++i)
        seenBlanks = seenBlanks && buffer[i] == ' ';
}

int answerMario(char* buffer, std::int32_t* count)
{
    recordCall(buffer, count);
    // Six bytes are the five letters and the closing zero, and the count reported back includes
    // that zero.
    std::memcpy(buffer, "mario", 6);
    *count = 6;
    return 1;
}

int answerFailure(char* buffer, std::int32_t* count)
{
    recordCall(buffer, count);
    *count = 0;
    return 0;
}

// The buffer does hold a name here, but the call reports failure with a negative count, so the
// dialog has to show nothing and must not use the count as a length.
int answerNegative(char* buffer, std::int32_t* count)
{
    recordCall(buffer, count);
    std::memcpy(buffer, "ignored", 8);
    *count = -1;
    return 0;
}

// A count past the zero: the name still ends at the zero, the blanks after it do not show.
int answerCountPastZero(char* buffer, std::int32_t* count)
{
    recordCall(buffer, count);
    // Five bytes with the zero; the count of 12 then takes in seven of the blanks behind it.
    std::memcpy(buffer, "anna", 5);
    *count = 12;
    return 1;
}

TEST_F(LoginTest, LoadShowsTheUserNameFromTheCall)
{
    struct NameCase {
        app::LoginDialog::UserNameCall call;
        const char* shown;
    };
    const NameCase cases[] = {{answerMario, "mario"},
                              {answerFailure, ""},
                              {answerNegative, ""},
                              {answerCountPastZero, "anna"}};
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.shown);
        seenCount = 0;
        seenBlanks = false;
        // The call is made while the dialog is being built, so its traces can be read at once,
        // without showing the window.
        app::LoginDialog dialog(nullptr, c.call);
        EXPECT_EQ(seenCount, 255);
        EXPECT_TRUE(seenBlanks);
        EXPECT_EQ(dialog.userNameBox->text(), QString::fromLatin1(c.shown));
        EXPECT_FALSE(dialog.userNameBox->text().contains(QChar(0)));
    }
}

TEST_F(LoginTest, MissingSettingWhileOpenShowsTheErrorAndKeepsTheDialog)
{
    // Building a second drive moves the password setting to a folder where nothing has been
    // stored, so the check on OK finds none.
    testsupport::DriveRoot empty;
    auto dialog = shownDialog();
    dialog->passwordBox->setText(QStringLiteral("ABCD"));
    dialog->okButton->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.texts[0], QStringLiteral("La password di accesso non è impostata."));
    EXPECT_FALSE(dialog->loginOk);
    EXPECT_TRUE(dialog->isVisible());
    // The four typed characters stay in the box and are selected, as after a wrong password.
    EXPECT_EQ(dialog->passwordBox->selLength(), 4);
    // Back to the suite's drive and setting for the tests after this one.
    platform::passwordsetting::setConfigFolder(suiteDrive_->path() +
                                               QStringLiteral("/.config/gestione-cc"));
    // The second drive had taken over the letter C as well as the configuration folder, so both
    // are set back.
    platform::setDriveRoot(QLatin1Char('C'), suiteDrive_->path());
}

} // namespace
