#pragma once

#include "platform/controls/form.h"

#include <array>
#include <cstdint>

class QPushButton;

namespace platform
{
class Label;
class TextBox;
} // namespace platform

namespace app
{

// The login dialog: asks for the access password and tells the start-up whether it was accepted.
// Its Load runs in the constructor, so the user-name box is filled before the dialog is shown.
class LoginDialog : public platform::Form
{
    Q_OBJECT
public:
    // The operating system's user-name call; tests pass their own.
    using UserNameCall = int (*)(char* buffer, std::int32_t* count);

    explicit LoginDialog(QWidget* parent = nullptr, UserNameCall userName = nullptr);

    // True only once OK has accepted the password; false after Cancel, Esc or the close box.
    bool loginOk = false;

    std::array<platform::Label*, 2> labels{};
    platform::TextBox* userNameBox = nullptr;
    platform::TextBox* passwordBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    // Esc presses the cancel button.
    void reject() override;
    // The close box ends the modal display with loginOk unchanged; no handler runs.
    void closeEvent(QCloseEvent* event) override;

private:
    void load(UserNameCall userName);
    void checkPassword();
    void cancel();
};

} // namespace app
