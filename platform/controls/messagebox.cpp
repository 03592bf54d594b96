/*
 * Shows modal messages and questions, or hands them to a hook. The title and both hooks are shared
 * by the whole process, each in a function's static that is created on first use. showError() goes
 * through showMessage(), so a message hook receives errors too.
 */
#include "platform/controls/messagebox.h"

#include <QMessageBox>
#include <QPushButton>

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

QuestionHook& questionSlot()
{
    static QuestionHook hook;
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

bool askYesNo(QWidget* parent, const QString& text, const QString& title)
{
    const QString shown = title.isEmpty() ? applicationTitle() : title;
    // The question hook comes first, since only it can give an answer.
    if (questionSlot())
        return questionSlot()(text, shown);
    if (hookSlot()) {
        hookSlot()(text, shown);
        return false;
    }
    // Starts without standard buttons, so that the two added below carry their Italian text.
    QMessageBox box(QMessageBox::Question, shown, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    // Escape or closing the box counts as No; only a press of "Sì" gives true.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void setQuestionHook(QuestionHook hook)
{
    questionSlot() = std::move(hook);
}

void setMessageHook(MessageHook hook)
{
    hookSlot() = std::move(hook);
}

} // namespace platform
