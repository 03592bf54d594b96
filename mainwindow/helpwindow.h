#pragma once

#include <QString>
#include <QWidget>
#include <vector>

class QTextBrowser;

namespace mainwindow
{

// A key of a window and what it does, as the window's own actions and shortcuts say it.
struct WindowKey {
    QString keys; // "Ctrl+Z", or several joined with " o "
    QString what;
};

// Every key a window answers through its actions and shortcuts (its own or its controls'), one
// entry per command, in the order they were made: the description is the action's or shortcut's
// "what's this" text, else the action's text. The same keys on several controls (both grids)
// count once.
std::vector<WindowKey> windowKeys(const QWidget& window);

// Where the task pages send the user, as this system names them.
struct HelpPlaces {
    QString accountSetting; // the account setting's host file
    QString backupFolder;   // the backup copies' host folder
};

// A page of "Guida": its anchor, its title and its HTML body.
struct HelpPage {
    QString anchor;
    QString title;
    QString html;
};

// The task pages, in the order "Guida" shows them: typing a movement, Azione Aiuto, printing from
// a date, own accounts, importing a bank file, backups and restore.
std::vector<HelpPage> helpTaskPages(const HelpPlaces& places);
// A command line as the pages show it: a block that never wraps.
QString commandBlock(const QString& command);

// "Guida": a list of its topics, linked; the keys and commands the main window does not show
// (read from its actions and shortcuts), the keys of the grids, the task pages, where the data
// folder is, the data tool and the version. It is text for a screen reader too: the keys are a
// list, not a table, whose cells a reader would get as frame marks (U+FDD0) in its text.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget& mainWindow);

    // Reads the window's keys again (a command added later shows up).
    void refresh();
    QString text() const;

    QTextBrowser* browser = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget& mainWindow_;
};

} // namespace mainwindow
