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

// "Guida": the keys and commands the main window does not show (read from its actions and
// shortcuts), the keys of the grids, where the data folder is, the backups and the data tool,
// and the version.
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
