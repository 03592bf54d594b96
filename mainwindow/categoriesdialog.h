#pragma once

#include "categories/categoryrules.h"
#include "mainwindow/categoryscope.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace mainwindow
{

class MainWindow;

// "Categorie": the rules in order, each with how many movements it takes in the year shown and how
// much, to add, change, remove and move up or down; the descriptions no rule takes, the most
// frequent first, and "Crea regola…" starting from the one chosen. Every change is written to the
// rules file at once (the first change writes the delivered rules there) and applies everywhere.
class CategoriesDialog : public QWidget
{
    Q_OBJECT
public:
    explicit CategoriesDialog(MainWindow& window);

    // Reads the rules and sums the year again.
    void refresh();

    // How a rule is asked for; tests put their answer here.
    using RuleAsk = std::function<std::optional<categories::CategoryRule>(
        QWidget*, const categories::CategoryRule&, const QStringList&)>;
    RuleAsk askRule;

    QComboBox* yearChoice = nullptr;
    QTableWidget* rulesTable = nullptr;
    QTableWidget* uncategorisedTable = nullptr;
    QLabel* notes = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* changeButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* upButton = nullptr;
    QPushButton* downButton = nullptr;
    QPushButton* createButton = nullptr;
    QPushButton* summaryButton = nullptr;

    const QVector<categories::CategoryRule>& rules() const { return rules_; }

    void addRule();
    void changeRule();
    void removeRule();
    void moveRule(int step);
    void createRuleFromUncategorised();

signals:
    // The rules file changed: whatever shows categories sums again.
    void rulesChanged();
    void summaryAsked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void fillYears(const std::vector<int>& years, int opening);
    bool store(const QVector<categories::CategoryRule>& rules, int select);
    QStringList knownCategories() const;

    MainWindow& window_;
    CategorySums sums_;
    QVector<categories::CategoryRule> rules_;
};

} // namespace mainwindow
