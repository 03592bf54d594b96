#pragma once

class QPushButton;
class QString;

namespace mainwindow
{

class MainWindow;

// Gives every control of the window an accessible name and description in Italian, for screen
// readers. A figure's name says what it is, its euro and its lire as the window shows them
// ("Totale versamenti 5.791,00 euro, 11.212.940 lire"), the balance's description its sign; both
// follow the captions through the labels' change notification, and the grids' descriptions
// their number of rows after every computation of the totals.
void nameForScreenReaders(MainWindow& window);

// An account button named after its caption on one line, as the user set it, not where the
// button breaks it.
void nameAccountButton(QPushButton& button, const QString& caption);

// "Altri conti…" named after what it shows: the account in view when that is one of the other
// accounts (an empty caption when it is not), so a reader hears the account the user types into.
void nameOtherAccountsButton(QPushButton& button, const QString& captionInView);

} // namespace mainwindow
