/*
 * Holds a list of planned movements and answers a Qt view's questions about it, one row per
 * movement and one column per value of Column. The list is replaced only as a whole, through
 * setMovements, and cell texts are worked out from it at each request, so nothing formatted is
 * stored. data picks the answer by role first and by column after that, taking the place and state
 * texts from two static helpers that need no model.
 */
#include "mainwindow/importmovementsmodel.h"

#include "platform/core/displayformat.h"

#include <QBrush>
#include <QColor>

namespace mainwindow
{

namespace
{

const QString kEuroPattern = QStringLiteral("#,##0.00");

} // namespace

ImportMovementsModel::ImportMovementsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ImportMovementsModel::setMovements(QVector<statements::PlannedMovement> movements)
{
    // The swap must stay between these two calls: attached views then drop their old indexes and
    // ask for the row count again.
    beginResetModel();
    movements_ = std::move(movements);
    endResetModel();
}

int ImportMovementsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent, which is a cell, has no children.
    return parent.isValid() ? 0 : int(movements_.size());
}

int ImportMovementsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ImportMovementsModel::placeText(const statements::SourcePlace& place)
{
    if (!place.identifier.isEmpty())
        return QStringLiteral("%1 (%2)").arg(place.line).arg(place.identifier);
    return QString::number(place.line);
}

QString ImportMovementsModel::stateText(const statements::PlannedMovement& movement)
{
    switch (movement.state) {
    case statements::MovementState::ToAdd:
        return QStringLiteral("da aggiungere");
    case statements::MovementState::AlreadyThere:
        return QStringLiteral("già presente");
    case statements::MovementState::LeftOut:
        return movement.reason.isEmpty() ? QStringLiteral("escluso")
                                         : QStringLiteral("escluso: ") + movement.reason;
    }
    return QString();
}

QVariant ImportMovementsModel::data(const QModelIndex& index, int role) const
{
    // A valid index is never negative, so only the upper bounds are checked before the row is
    // read.
    if (!index.isValid() || index.row() >= int(movements_.size()) || index.column() >= ColumnCount)
        return QVariant();
    const statements::PlannedMovement& movement = movements_[index.row()];
    if (role == Qt::TextAlignmentRole) {
        const bool right = index.column() == Amount || index.column() == Place;
        return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role == Qt::ForegroundRole) {
        // What will not be written is greyed, so the rows to add stand out.
        if (movement.state != statements::MovementState::ToAdd)
            return QBrush(QColor(0x70, 0x70, 0x70));
        return QVariant();
    }
    // The tooltip repeats the cell's text, which helps where a narrow column cuts it.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    switch (Column(index.column())) {
    case Place:
        return placeText(movement.place);
    case Ledger:
        // Nor can its ledger be told then.
        if (movement.state == statements::MovementState::LeftOut && movement.cents == 0)
            return QString();
        return movement.ledger == ledger::Ledger::Deposits ? QStringLiteral("Versamenti")
                                                           : QStringLiteral("Prelievi");
    case Date:
        return platform::shortDate(movement.date);
    case Description:
        return movement.description;
    case Amount:
        // A movement left out by the file's word may come without its amount.
        if (movement.state == statements::MovementState::LeftOut && movement.cents == 0)
            return QString();
        // Cents become euros only here, for display: 1549 is formatted as 15.49. A zero amount in
        // any state but LeftOut is still shown.
        return platform::formatNumber(double(movement.cents) / 100, kEuroPattern);
    case State:
        return stateText(movement);
    case ColumnCount:
        break;
    }
    return QVariant();
}

QVariant ImportMovementsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and the other roles keep Qt's defaults, which number rows from 1.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Indexed by section, so the captions must follow the order of Column and match ColumnCount in
    // number.
    static const char* const kCaptions[] = {"Riga",        "Registro", "Data",
                                            "Descrizione", "Importo",  "Stato"};
    if (section < 0 || section >= ColumnCount)
        return QVariant();
    return QString::fromUtf8(kCaptions[section]);
}

} // namespace mainwindow
