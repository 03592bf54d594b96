#pragma once

#include "categories/categorykeeper.h"
#include "categories/categorysummary.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace mainwindow
{

class MainWindow;

// What a window of the categories sums: the account in view, from the rows its grids show, or
// every shown account, hidden ones too when asked (the others read from their files); a year or
// every year; the movements of one category kept.
struct CategoryScope {
    bool allAccounts = false;
    bool withHidden = false;
    std::optional<int> year;
    std::optional<int> collect;
};

struct CategoryResult {
    // Read it before the next summarize of the CategorySums that gave it: the account in view's
    // sums, kept there, change in place as they follow the edits.
    std::shared_ptr<const categories::CategorySummary> summary;
    QStringList notes;   // accounts left out and why, a mistake of the rules file
    QString accountName; // "c/c  4827" or "Tutti i conti"
};

// The sums of one window of the categories, kept between its refreshes: the account in view
// follows its edits (categories::CategoryKeeper); the other accounts' sums are kept and their
// files read again only when they changed on disk (size, times or file of the account file or
// of its write-ahead log), or with other rules, period or category.
class CategorySums
{
public:
    explicit CategorySums(MainWindow& window) : window_(window) {}

    // The rules in force (the delivered ones, with a note, when the file holds a mistake) summed
    // over the scope.
    CategoryResult summarize(const CategoryScope& scope);

private:
    // What an account file and its write-ahead log (where another program's commit lands
    // first) looked like on disk when its sums were made.
    struct FileStamp {
        bool operator==(const FileStamp&) const = default;
        std::array<std::int64_t, 7> file{};
        std::array<std::int64_t, 7> log{};
    };
    struct Other {
        FileStamp stamp;
        // Written within two seconds of the read: a later write in the same step of the file
        // system's clock leaves the same stamp, so it is read again next time.
        bool uncertain = false;
        QString caption; // as its movements name the account
        std::shared_ptr<const categories::CategorySummary> part;
    };
    std::shared_ptr<const categories::CategorySummary>
    otherAccount(const QString& file, const QString& caption, QString* problem);

    MainWindow& window_;
    categories::CategoryKeeper inView_;
    // The other accounts' sums, for the rules and scope below.
    std::map<QString, Other> others_;
    QVector<categories::CategoryRule> othersRules_;
    categories::CategoryKeeper::Scope othersScope_;
};

// Brings a movement into view in the main window: selects its account when another is in view,
// then the first row of its ledger with that date, description and amount. False when it is not
// there (changed meanwhile).
bool showMovementInWindow(MainWindow& window, const categories::CategoryMovement& movement);

} // namespace mainwindow
