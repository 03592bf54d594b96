#pragma once

#include "statements/importplan.h"

#include <QAbstractTableModel>

namespace mainwindow
{

// The movements of an import plan as the dialog lists them, one row each in file order: where it
// stands in the file, its ledger, date, description, amount as the grids show them and its state
// ("da aggiungere", "già presente", "escluso: ..."). Read-only.
class ImportMovementsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Place, Ledger, Date, Description, Amount, State, ColumnCount };

    explicit ImportMovementsModel(QObject* parent = nullptr);

    // Shows another plan's movements; the plan is copied.
    void setMovements(QVector<statements::PlannedMovement> movements);
    const QVector<statements::PlannedMovement>& movements() const { return movements_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The texts of the cells, for the dialog's summary and the tests.
    static QString placeText(const statements::SourcePlace& place);
    static QString stateText(const statements::PlannedMovement& movement);

private:
    QVector<statements::PlannedMovement> movements_;
};

} // namespace mainwindow
