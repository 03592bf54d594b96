#include "platform/controls/messagebox.h"

#include <QMessageBox>

namespace platform
{

namespace
{

QString& titleSlot()
{
    static QString title;
    return title;
}

MessageHook& hookSlot()
{
    static MessageHook hook;
    return hook;
}

} // namespace

void setApplicationTitle(const QString& title)
{
    titleSlot() = title;
}

QString applicationTitle()
{
    return titleSlot();
}

void showMessage(QWidget* parent, const QString& text, const QString& title)
{
    const QString shown = title.isEmpty() ? applicationTitle() : title;
    if (hookSlot()) {
        hookSlot()(text, shown);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, shown, text, QMessageBox::Ok, parent);
    box.exec();
}

void showError(QWidget* parent, const Error& error)
{
    showMessage(parent, error.userMessage);
}

void setMessageHook(MessageHook hook)
{
    hookSlot() = std::move(hook);
}

} // namespace platform
