#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app
{

class FirstRunAccounts;

// Whether what the start-up check misses can be set up here: every piece that is there is sound
// (the password setting, when there is one, is usable; the data folder, when there is one, is a
// folder). A damaged piece is never set up over; its start-up message stands.
bool firstRunCanMend();

// The first-run dialog: says what will be created and where, asks for the password twice while
// none is set (the set-up tool's rules, the reason for a refusal shown under the boxes), offers
// sample movements, and on "Crea" sets everything up through the set-up tool's own code. Nothing
// is created before "Crea"; "Annulla" and the close box create nothing.
class FirstRunDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FirstRunDialog(QWidget* parent = nullptr);

    // The pieces that will be created, one Italian line each, as the dialog lists them.
    const QStringList& plannedLines() const { return planned_; }

    QLineEdit* password = nullptr;
    QLineEdit* repeated = nullptr;
    QLabel* reason = nullptr;
    // The accounts to create, which the user may change first.
    FirstRunAccounts* accounts = nullptr;
    QCheckBox* demo = nullptr;
    QPushButton* createButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    // Enables "Crea" only for a usable password typed the same twice, and says why not.
    void updateReason();
    void create();

    bool asksPassword_ = false;
    QStringList planned_;
};

// Shows the first-run dialog modally; true once it has set everything up, false when cancelled.
bool offerFirstRun();

} // namespace app
