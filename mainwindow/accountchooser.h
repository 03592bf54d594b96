#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace mainwindow
{

// "Altri conti": the shown accounts that have no button, one line each, chosen with a double
// click, or with the arrow keys and Enter; Esc chooses none.
class AccountChooser : public QDialog
{
    Q_OBJECT
public:
    AccountChooser(QWidget* parent, const QStringList& captions, int current);

    // The index of the chosen caption, or -1.
    static int choose(QWidget* parent, const QStringList& captions, int current);

    QListWidget* list = nullptr;
};

} // namespace mainwindow
