/*
 * Presents a record set as table rows and buffers typed text for one row at a time, apart from the
 * records. Editors call setData(), which keeps raw text per field; display and edit text take that
 * buffer first and the stored value second, and commitPendingEdit() converts the buffer and writes
 * the row. The row count is cached and changes between the begin and end calls of a model change,
 * so views and record set stay in step while rows come and go. A row in edit must be written or
 * cancelled before another one accepts text.
 */
#include "platform/grid/recordsetmodel.h"

#include "platform/core/displayformat.h"
#include "platform/core/fieldtext.h"

#include <QDate>
#include <algorithm>

namespace platform
{

namespace
{

Qt::Alignment toQtAlignment(ColumnAlignment alignment)
{
    // Left shares the final return, so a value outside the listed cases is also drawn left
    // aligned.
    switch (alignment) {
    case ColumnAlignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case ColumnAlignment::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case ColumnAlignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Typed text to a value of the field's kind. Empty text is no value.
Result<QVariant> convertTyped(FieldKind kind, const QString& text)
{
    // Only the blank test, dates and numbers use the trimmed text. A text field keeps its outer
    // spaces: " ab " goes on to folding as typed, while three spaces alone become no value.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant();
    switch (kind) {
    case FieldKind::Date:
        if (const auto date = parseDate(trimmed))
            return QVariant(*date);
        return Error{QStringLiteral("La data \"%1\" non è valida.").arg(trimmed),
                     QStringLiteral("not a date: %1").arg(trimmed)};
    case FieldKind::Number: {
        if (const auto number = parseNumber(trimmed))
            return QVariant(*number);
        return Error{QStringLiteral("Il numero \"%1\" non è valido.").arg(trimmed),
                     QStringLiteral("not a number: %1").arg(trimmed)};
    }
    case FieldKind::Text:
        break;
    }
    QString stored = text;
    if (const auto refused = foldFieldText(stored))
        return Error{
            QStringLiteral("Il testo contiene un carattere di controllo (%1), che non si "
                           "può salvare: toglierlo e riprovare.")
                .arg(characterCode(*refused)),
            QStringLiteral("control character %1 in typed text").arg(characterCode(*refused))};
    return QVariant(stored);
}

} // namespace

RecordSetModel::RecordSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordSetModel::setRecordSet(RecordSet* recordset, QVector<GridColumnSettings> columns)
{
    // Set before beginResetModel(), because views may read cells while the reset is announced and
    // the old record set may no longer exist. It is lifted once the columns, field indexes and
    // count all belong to the new one.
    stale_ = true;
    beginResetModel();
    recordset_ = recordset;
    columns_ = std::move(columns);
    // Field names are looked up once here so that cell reads need only an index. A column whose
    // field is not found holds -1 and shows empty cells.
    fieldIndex_.clear();
    for (const auto& c : columns_)
        fieldIndex_.append(recordset_ ? recordset_->fieldIndex(c.dataField) : -1);
    recordCount_ = recordset_ ? recordset_->recordCount() : 0;
    pending_ = Pending{};
    failedColumn_ = -1;
    removedFirst_ = -1;
    removedCount_ = 0;
    stale_ = false;
    endResetModel();
}

QVector<GridColumnSettings> RecordSetModel::defaultColumns(const RecordSet* recordset)
{
    QVector<GridColumnSettings> out;
    if (!recordset)
        return out;
    for (const Field& f : recordset->fields()) {
        GridColumnSettings c;
        c.dataField = f.name;
        c.caption = f.name;
        out.append(c);
    }
    return out;
}

QVector<GridColumnSettings> RecordSetModel::keptColumns(const RecordSet* recordset,
                                                        const QVector<GridColumnSettings>& kept)
{
    // Without a record set there is nothing to match against, so the layout passes through whole
    // and can be matched to a later one.
    if (!recordset)
        return kept;
    // With fields A, B, C and kept columns C, X, A, C the result is C, A, B: X has no field, the
    // second C is a duplicate, and B is added with default settings.
    QVector<GridColumnSettings> out;
    QVector<bool> used(recordset->fields().size(), false);
    for (const auto& c : kept) {
        const int f = recordset->fieldIndex(c.dataField);
        if (f < 0 || used[f])
            continue;
        used[f] = true;
        out.append(c);
    }
    // defaultColumns() gives one entry per field in field order, so a field index also serves as
    // an index into it.
    const auto defaults = defaultColumns(recordset);
    for (int f = 0; f < int(used.size()); ++f) {
        if (!used[f])
            out.append(defaults[f]);
    }
    return out;
}

void RecordSetModel::setColumn(int index, const GridColumnSettings& settings)
{
    if (index < 0 || index >= int(columns_.size()))
        return;
    // The field is looked up again only when the column is bound to another name; a change of
    // caption, width or format leaves the index valid.
    const bool rebound = columns_[index].dataField != settings.dataField;
    columns_[index] = settings;
    if (rebound)
        fieldIndex_[index] = recordset_ ? recordset_->fieldIndex(settings.dataField) : -1;
    emit headerDataChanged(Qt::Horizontal, index, index);
    // With no rows, rowCount() - 1 would be -1 and the signal would carry invalid indexes.
    if (rowCount() > 0)
        emit dataChanged(this->index(0, index), this->index(rowCount() - 1, index));
}

int RecordSetModel::fieldOf(int column) const
{
    // A column out of range answers the same as an unbound one, so callers can test for a negative
    // field alone.
    return column >= 0 && column < int(fieldIndex_.size()) ? fieldIndex_[column] : -1;
}

void RecordSetModel::setAllowAddNew(bool allow)
{
    if (allow == allowAddNew_)
        return;
    // This must come before the flag changes: isNewRowLine() depends on allowAddNew_ and would no
    // longer recognise the line.
    if (!allow && isNewRowLine(pending_.row))
        cancelPendingEdit();
    // Without a record set rowCount() is 0 whatever the flag says, so there is no row to announce.
    if (!recordset_) {
        allowAddNew_ = allow;
        return;
    }
    if (allow) {
        // The flag is part of rowCount(), so it changes between the begin and end calls. With 5
        // records the line comes or goes as row 5.
        beginInsertRows(QModelIndex(), recordCount_, recordCount_);
        allowAddNew_ = true;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), recordCount_, recordCount_);
        allowAddNew_ = false;
        endRemoveRows();
    }
}

void RecordSetModel::setAllowUpdate(bool allow)
{
    // No signal is sent: flags() reads this value when next asked, and text already typed stays
    // pending.
    allowUpdate_ = allow;
}

void RecordSetModel::cancelPendingEdit()
{
    if (pending_.row < 0)
        return;
    // The row is remembered and the buffer emptied before the signal, so a view that reads the
    // cells again in response gets the stored values.
    const int row = pending_.row;
    pending_ = Pending{};
    failedColumn_ = -1;
    if (row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

Result<bool> RecordSetModel::commitPendingEdit()
{
    failedColumn_ = -1;
    if (pending_.row < 0 || !recordset_)
        return false;
    // All fields are converted before anything is written, so one bad entry leaves both the record
    // and the typed text untouched.
    const QVector<Field>& fields = recordset_->fields();
    const bool isNew = isNewRowLine(pending_.row);
    QVector<QVariant> values(fields.size());
    bool typedSomething = false;
    for (int f = 0; f < int(fields.size()); ++f) {
        const auto& typed = f < int(pending_.texts.size()) ? pending_.texts[f] : std::nullopt;
        if (!typed) {
            // The record set takes a value for every field: those not typed into are filled from
            // the stored record, or stay null on a new row.
            if (!isNew)
                values[f] = recordset_->value(pending_.row, f);
            continue;
        }
        auto converted = convertTyped(fields[f].kind, *typed);
        if (!converted) {
            // Fields are converted in field order, so the first failure in that order is reported,
            // not the leftmost column. The result is -1 when no column shows the field.
            failedColumn_ = int(fieldIndex_.indexOf(f));
            return converted.error();
        }
        values[f] = converted.value();
        // Blank text converts to null and does not count, so a new row with nothing but spaces is
        // dropped below instead of being added.
        if (!values[f].isNull())
            typedSomething = true;
    }

    const int row = pending_.row;
    if (isNew) {
        if (!typedSomething) {
            cancelPendingEdit();
            return false;
        }
        auto added = recordset_->addRecord(values);
        if (!added)
            return added.error();
        // The new-row line becomes the new record and an empty line follows it. The typed text
        // goes first, so the line shows empty both before and after the insertion.
        pending_ = Pending{};
        if (columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        // recordCount_ still holds the count before the addition, which is the index of an
        // appended record: with 5 records, 5 means it went to the end.
        if (added.value() != recordCount_) {
            // The record set put the row elsewhere; show it as it stands now.
            setRecordSet(recordset_, columns_);
            return true;
        }
        // With 5 records, row 5 is inserted at the place of the new-row line, so persistent
        // indexes on that line move with it to row 6.
        beginInsertRows(QModelIndex(), recordCount_, recordCount_);
        ++recordCount_;
        endInsertRows();
        return true;
    }

    // On refusal the buffer stays, so the user can correct the row and try again; failedColumn_ is
    // still -1 from the start of the call.
    if (const Status written = recordset_->updateRecord(row, values); !written)
        return written.error();
    pending_ = Pending{};
    if (columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

Status RecordSetModel::removeRecord(int row)
{
    return removeRecords({row});
}

Status RecordSetModel::removeRecords(std::vector<int> rows)
{
    // The range check, the searches and the block test below all rely on sorted rows without
    // duplicates.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (!recordset_ || rows.empty() || rows.front() < 0 || rows.back() >= recordCount_)
        return Error{QStringLiteral("Nessuna riga da eliminare."),
                     QStringLiteral("rows out of range")};
    // The records go first: if the record set refuses, neither the rows nor the pending edit has
    // changed.
    if (const Status deleted = recordset_->deleteRecords(rows); !deleted)
        return deleted;
    const int count = int(rows.size());
    // A pending edit on a deleted row is dropped; otherwise it moves up by the number of deleted
    // rows before it. With rows 2, 3 and 9 deleted, an edit on row 7 moves to row 5. One on the
    // new-row line follows the line in the same way.
    if (pending_.row >= 0) {
        if (std::binary_search(rows.begin(), rows.end(), pending_.row))
            pending_ = Pending{};
        else
            pending_.row -=
                int(std::lower_bound(rows.begin(), rows.end(), pending_.row) - rows.begin());
    }
    // One change of the model for the whole deletion: a block of rows is removed as one, rows
    // spread over the ledger are shown afresh.
    if (rows.back() - rows.front() + 1 == count) {
        // While the removal is announced views still count the old rows, but the records are
        // already gone. These two fields let storedValue() translate: after deleting rows 4 to 6,
        // old row 7 reads record 4.
        removedFirst_ = rows.front();
        removedCount_ = count;
        beginRemoveRows(QModelIndex(), rows.front(), rows.back());
        // The translation ends together with the old count, before endRemoveRows() lets views read
        // by the new row numbers.
        removedFirst_ = -1;
        removedCount_ = 0;
        recordCount_ -= count;
        endRemoveRows();
    } else {
        // Scattered rows fail the block test: 4 and 6 span three rows but are only two. The
        // pending edit, already renumbered, survives this reset.
        beginResetModel();
        recordCount_ = recordset_->recordCount();
        endResetModel();
    }
    return {};
}

void RecordSetModel::recordsChanged()
{
    // Columns and their field indexes are kept, so this relies on the fields standing as they did;
    // a different field layout needs setRecordSet().
    beginResetModel();
    recordCount_ = recordset_ ? recordset_->recordCount() : 0;
    pending_ = Pending{};
    failedColumn_ = -1;
    endResetModel();
}

int RecordSetModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent has no rows. The cached count is used rather than the
    // record set's own, which may already have changed before views are told.
    if (parent.isValid() || !recordset_)
        return 0;
    return recordCount_ + (allowAddNew_ ? 1 : 0);
}

int RecordSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RecordSetModel::storedValue(int row, int column) const
{
    // The new-row line lies at recordCount_ and so reads as null here.
    if (stale_ || !recordset_ || row >= recordCount_)
        return QVariant();
    const int field = fieldOf(column);
    if (field < 0)
        return QVariant();
    if (removedFirst_ >= 0) {
        // A row being removed has no record left to read, so it shows empty until it is gone.
        if (row >= removedFirst_ && row < removedFirst_ + removedCount_)
            return QVariant();
        if (row >= removedFirst_ + removedCount_)
            row -= removedCount_;
    }
    return recordset_->value(row, field);
}

QString RecordSetModel::editText(int row, int column) const
{
    const int field = fieldOf(column);
    // The size test matters because the buffer is empty when no row is pending.
    if (row == pending_.row && field >= 0 && field < int(pending_.texts.size()) &&
        pending_.texts[field])
        return *pending_.texts[field];
    return typedText(storedValue(row, column));
}

QString RecordSetModel::displayText(int row, int column) const
{
    const int field = fieldOf(column);
    if (row == pending_.row && field >= 0 && field < int(pending_.texts.size()) &&
        pending_.texts[field])
        return *pending_.texts[field];
    const QVariant value = storedValue(row, column);
    if (value.isNull())
        return QString();
    // A value that is not null proves the column is bound and in range, so this index needs no
    // check of its own.
    const QString& pattern = columns_[column].numberFormat;
    // The format follows the type of the stored value, not the kind of the field: text held in a
    // date or number field is shown as it stands, without the pattern.
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return pattern.isEmpty() ? shortDate(value.toDate()) : formatDate(value.toDate(), pattern);
    case QMetaType::Double:
        return formatNumber(value.toDouble(), pattern);
    default:
        return value.toString();
    }
}

QVariant RecordSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = displayText(index.row(), index.column());
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::EditRole:
        return editText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(toQtAlignment(columns_[index.column()].alignment));
    // Gives the stored value even while the cell shows typed text, so typed text counts here only
    // once it has been written.
    case ValueRole:
        return storedValue(index.row(), index.column());
    default:
        return QVariant();
    }
}

bool RecordSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !recordset_ ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    const int field = fieldOf(index.column());
    if (field < 0)
        return false;
    // One row in edit at a time: the grid writes a row before its current row moves.
    if (pending_.row >= 0 && pending_.row != row)
        return false;
    const QString text = value.toString();
    // Once a field has typed text, each later entry is kept, even one equal to the stored value;
    // the no-change test applies only to the first.
    const bool typedBefore = pending_.row == row && field < int(pending_.texts.size()) &&
                             pending_.texts[field].has_value();
    // Leaving an editor without a change is no edit, except over a stored text in a date or
    // amount field that the same text, typed, turns into a real value: retyping the "12,50" shown
    // is how the user makes it count in the total.
    if (!typedBefore && text == editText(row, index.column())) {
        const FieldKind kind = recordset_->fields()[field].kind;
        if (kind == FieldKind::Text ||
            storedValue(row, index.column()).typeId() != QMetaType::QString)
            return true;
        // Stored text that still does not convert, or is blank, is left alone, so merely passing
        // through such a cell does not start an edit that would fail on writing.
        const auto converted = convertTyped(kind, text);
        if (!converted || converted.value().isNull())
            return true;
    }
    // The buffer is created with the first real change and has one slot per field, not per column,
    // so columns can be rearranged without losing their text.
    if (pending_.row < 0) {
        pending_.row = row;
        pending_.texts = QVector<std::optional<QString>>(recordset_->fields().size());
    }
    pending_.texts[field] = text;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The new-row line accepts typing even when updates are off, so records can be added where
    // existing ones are read-only. An unbound column is never editable, having no field to write
    // to.
    if (fieldOf(index.column()) >= 0 && (isNewRowLine(index.row()) || allowUpdate_))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return QVariant();
        if (role == Qt::DisplayRole)
            return columns_[section].caption;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(toQtAlignment(columns_[section].alignment));
        return QVariant();
    }
    // The record selectors draw their own marks.
    return QVariant();
}

} // namespace platform
