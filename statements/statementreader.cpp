/*
 * Turns a bank's CSV or QIF file into a stream of text records, pulled one at a time through
 * next(). Bytes come from the file in blocks through fill(), and peekByte() and getByte() hide the
 * block borders from the parsers above them. The CSV side splits a record into fields, settles the
 * column layout on the first usable record and copies the wanted cells out. The QIF side gathers
 * coded lines up to a "^". A bad record is returned as an error with its line number, and the
 * position is left past it so that the caller can go on.
 */
#include "statements/statementreader.h"

#include "platform/core/csvcell.h"
#include "statements/importtext.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace statements
{

namespace
{

constexpr qint64 kBlockBytes = 1 << 16;

// Header names are compared in this form, so " Importo " and "IMPORTO" both match "importo".
QByteArray folded(const QByteArray& field)
{
    return field.trimmed().toLower();
}

// The bytes copied into *to, in the buffer it has when that is its own and large enough.
void setBytes(QByteArray* to, QByteArrayView bytes)
{
    to->resize(bytes.size());
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.isEmpty())
        std::memcpy(to->data(), bytes.data(), size_t(bytes.size()));
}

} // namespace

platform::Result<std::unique_ptr<StatementReader>>
StatementReader::open(const QString& hostFile, Format format, std::optional<char> separator)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<StatementReader> reader(new StatementReader);
    reader->format_ = format;
    reader->file_.setFileName(hostFile);
    if (!reader->file_.open(QIODevice::ReadOnly))
        return platform::Error{
            QStringLiteral("Impossibile leggere il file \"%1\".").arg(hostFile),
            QStringLiteral("open %1: %2").arg(hostFile, reader->file_.errorString())};
    reader->fill();
    // The UTF-8 byte order mark would otherwise stick to the first cell, and a header "Data" would
    // not be recognised by its beginning.
    if (reader->block_.startsWith("\xEF\xBB\xBF"))
        reader->pos_ = 3;
    if (reader->pos_ >= reader->block_.size() && reader->end_)
        return platform::Error{QStringLiteral("Il file \"%1\" è vuoto.").arg(hostFile),
                               QStringLiteral("empty file ") + hostFile};
    if (separator) {
        reader->separator_ = *separator;
    } else if (format == Format::Csv) {
        // The first line (header or first movement) tells the separator by its count.
        int semicolons = 0, tabs = 0, commas = 0;
        // Separators inside quotes are text and are not counted, and a line end inside quotes does
        // not stop the scan. The scan only looks: pos_ stays put, so nextCsv still reads this
        // line.
        bool quoted = false;
        for (qsizetype i = reader->pos_; i < reader->block_.size(); ++i) {
            const char c = reader->block_[i];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == '\n' || c == '\r'))
                break;
            else if (!quoted)
                semicolons += c == ';', tabs += c == '\t', commas += c == ',';
        }
        // Three columns need two separators, hence the threshold. "Data;Causale, note;Importo" has
        // two semicolons and one comma, so ';' is taken. When several reach two, the order is
        // semicolon, tab, comma; when none does, ';' stands.
        reader->separator_ = semicolons >= 2 ? ';' : tabs >= 2 ? '\t' : commas >= 2 ? ',' : ';';
    }
    return reader;
}

// Drops the bytes already consumed and appends the next block. The content of block_ moves and
// pos_ returns to 0, so no pointer or index into the block may be kept across a call. Once end_ is
// set the file is not read again.
bool StatementReader::fill()
{
    if (end_)
        return false;
    block_.remove(0, pos_);
    pos_ = 0;
    const QByteArray more = file_.read(kBlockBytes);
    if (more.isEmpty()) {
        end_ = true;
        return false;
    }
    block_ += more;
    return true;
}

int StatementReader::peekByte()
{
    if (pos_ >= block_.size() && !fill())
        return -1;
    // Through unsigned char, so that a byte such as 0xE8 gives 232 and not a negative number that
    // would pass for the end of the file.
    return static_cast<unsigned char>(block_[pos_]);
}

int StatementReader::getByte()
{
    const int c = peekByte();
    if (c >= 0) {
        ++pos_;
        // Only '\n' counts, so "\r\n" is one line. Code that moves pos_ without this method must
        // not step over a '\n'.
        if (c == '\n')
            ++line_;
    }
    return c;
}

// The field being read and what is known of its record so far.
struct StatementReader::CsvField {
    QByteArray text;
    qsizetype count = 0; // the record's fields read before this one
    // Runs over the whole record and is not reset between fields, so many short fields reach the
    // limit just as one long field does.
    qsizetype recordBytes = 0;
    bool tooLong = false;   // the record passed kMaxRecordBytes: skipped to its line end
    bool quoted = false;    // inside the field's quotes
    bool wasQuoted = false; // the field began with a quote
};

// Returns false with *reason set for a bad record. *eof is set only when no byte was left before
// the record began, so a last line without a line end is still read.
bool StatementReader::readCsvFields(QVector<QByteArray>* fields, QString* reason, bool* eof)
{
    *eof = false;
    if (peekByte() < 0) {
        fields->clear();
        *eof = true;
        return true;
    }
    CsvField field;
    std::swap(field.text, spare_);
    field.text.resize(0);
    const CsvStep step = readCsvRecord(&field, fields, reason);
    if (step != CsvStep::Malformed && field.tooLong)
        *reason = QStringLiteral("riga troppo lunga (oltre %1 byte)").arg(kMaxRecordBytes);
    const bool whole = step != CsvStep::Malformed && !field.tooLong;
    // No separator follows the last field, so it is closed here: "a;b" has had only "a" stored by
    // now.
    if (whole)
        endCsvField(&field, fields);
    // Entries beyond count are left over from an earlier, longer record: after one of four fields,
    // a record of three must not show the old fourth.
    fields->resize(field.count);
    std::swap(field.text, spare_);
    return whole;
}

StatementReader::CsvStep
StatementReader::readCsvRecord(CsvField* field, QVector<QByteArray>* fields, QString* reason)
{
    for (;;) {
        // The fast path must stay off inside quotes, where a separator is text, after a closing
        // quote, where more text is an error, and while skipping, where nothing may be kept.
        if (!field->quoted && !field->wasQuoted && !field->tooLong && appendPlainRun(field))
            continue;
        const int c = getByte();
        if (++field->recordBytes > kMaxRecordBytes && !field->tooLong) {
            field->tooLong = true;
            field->text.resize(0);
            // With count at 0, readCsvFields also drops the fields already stored for this record.
            field->count = 0;
        }
        const CsvStep step = takeCsvByte(c, field, fields, reason);
        if (step != CsvStep::Next)
            return step;
    }
}

// Until readCsvFields trims it, only the first count entries of fields belong to the current
// record; the rest are old buffers waiting for reuse.
void StatementReader::endCsvField(CsvField* field, QVector<QByteArray>* fields)
{
    // The field's text changes place with the text this field had in the record before, whose
    // buffer goes on to hold the next field: nothing is allocated record after record.
    if (field->count == fields->size())
        fields->push_back(QByteArray());
    std::swap((*fields)[field->count++], field->text);
    field->text.resize(0);
}

bool StatementReader::appendPlainRun(CsvField* field)
{
    // The plain run of an unquoted field in one append, not byte by byte: no line end can be in
    // it, so the line count stays right.
    const qsizetype room = std::min(block_.size(), pos_ + (kMaxRecordBytes - field->recordBytes));
    const char* data = block_.constData();
    qsizetype end = pos_;
    while (end < room) {
        const char b = data[end];
        if (b == separator_ || b == '"' || b == '\n' || b == '\r')
            break;
        ++end;
    }
    if (end == pos_)
        return false;
    field->text.append(data + pos_, end - pos_);
    field->recordBytes += end - pos_;
    pos_ = end;
    return true;
}

StatementReader::CsvStep StatementReader::takeCsvByte(int c, CsvField* field,
                                                      QVector<QByteArray>* fields, QString* reason)
{
    if (c < 0) {
        if (!field->quoted)
            return CsvStep::EndOfRecord;
        *reason = QStringLiteral("virgolette non chiuse");
        return CsvStep::Malformed;
    }
    // Quotes no longer matter here: the first '\n' ends the skip, even one that stood inside
    // quotes.
    if (field->tooLong) // skipped to the end of its line, never held
        return c == '\n' ? CsvStep::EndOfRecord : CsvStep::Next;
    if (field->quoted) {
        takeQuotedByte(c, field);
        return CsvStep::Next;
    }
    return takeUnquotedByte(c, field, fields, reason);
}

// For "a""b" the first inner quote sees another behind it, so both are consumed and one is kept,
// giving a"b; the last quote sees none and closes the field. peekByte loads the next block if
// needed, so a pair split between blocks is still recognised.
void StatementReader::takeQuotedByte(int c, CsvField* field)
{
    if (c != '"') {
        field->text.append(char(c));
    } else if (peekByte() == '"') {
        getByte();
        field->text.append('"');
    } else {
        field->quoted = false;
    }
}

StatementReader::CsvStep StatementReader::takeUnquotedByte(int c, CsvField* field,
                                                           QVector<QByteArray>* fields,
                                                           QString* reason)
{
    // A quote opens a quoted field only as its first byte. In ab"c it is kept as ordinary text.
    if (c == '"' && field->text.isEmpty() && !field->wasQuoted) {
        field->quoted = field->wasQuoted = true;
        return CsvStep::Next;
    }
    if (c == separator_) {
        endCsvField(field, fields);
        field->wasQuoted = false;
        return CsvStep::Next;
    }
    // The '\r' is dropped and the '\n' left for the next step, which ends the record.
    if (c == '\r' && peekByte() == '\n')
        return CsvStep::Next;
    if (c == '\n' || c == '\r')
        return CsvStep::EndOfRecord;
    if (field->wasQuoted) {
        // Text after a closing quote: skip the rest of the line to stay in step.
        while ((c = getByte()) >= 0 && c != '\n') {
        }
        *reason = QStringLiteral("testo dopo le virgolette di chiusura di un campo");
        return CsvStep::Malformed;
    }
    field->text.append(char(c));
    return CsvStep::Next;
}

// The first column that matches wins, and the members change only when all three needed columns
// are found. "Data contabile;Data valuta;Causale;Importo" gives date 0, description 2, amount 3
// and no ledger; the second date column is ignored.
bool StatementReader::mapHeader(const QVector<QByteArray>& fields)
{
    int date = -1, description = -1, amount = -1, ledger = -1;
    for (int i = 0; i < fields.size(); ++i) {
        const QByteArray name = folded(fields[i]);
        if (date < 0 && (name.startsWith("data") || name.startsWith("date")))
            date = i;
        else if (description < 0 &&
                 (name.startsWith("descr") || name.startsWith("causale") || name == "memo"))
            description = i;
        else if (amount < 0 && (name.startsWith("importo") || name.startsWith("amount")))
            amount = i;
        else if (ledger < 0 && name == "registro")
            ledger = i;
    }
    if (date < 0 || description < 0 || amount < 0)
        return false;
    dateColumn_ = date, descriptionColumn_ = description, amountColumn_ = amount;
    ledgerColumn_ = ledger;
    columnsKnown_ = true;
    return true;
}

bool StatementReader::nextCsv(StatementRecord* record, std::optional<LineError>* error)
{
    QVector<QByteArray>& fields = fields_;
    for (;;) {
        // Taken before reading, since quoted line ends can carry the record over several lines and
        // the error must name the first.
        const std::int64_t line = line_;
        QString reason;
        bool eof = false;
        const bool ok = readCsvFields(&fields, &reason, &eof);
        if (eof)
            return false;
        if (!ok) {
            *error = LineError{line, reason};
            return true;
        }
        bool utf8 = true;
        for (const QByteArray& f : fields)
            utf8 = utf8 && isUtf8(f);
        if (!utf8) {
            *error = LineError{line, QStringLiteral("il testo non è codificato in UTF-8")};
            return true;
        }
        // A blank line is no movement.
        if (fields.size() == 1 && fields[0].trimmed().isEmpty())
            continue;
        if (!started_) {
            started_ = true;
            columns_ = int(fields.size());
            if (mapHeader(fields))
                continue;
            // Without a header the first line is itself a movement, read by position: date,
            // description, amount and, when there are four columns, the ledger.
            columnsKnown_ = columns_ >= 3 && columns_ <= 4;
            if (columns_ == 4)
                ledgerColumn_ = 3;
        }
        // This check also keeps the cell lookups below within bounds, as the column positions come
        // from a first line of columns_ fields.
        if (fields.size() != columns_) {
            *error = LineError{
                line, QStringLiteral("%1 colonne invece di %2").arg(fields.size()).arg(columns_)};
            return true;
        }
        // A file whose first line gives no date, description and amount is refused line by
        // line: its lines hold fewer fields than the columns read below.
        if (!columnsKnown_) {
            *error = LineError{line, QStringLiteral("servono le colonne data, descrizione e "
                                                    "importo: trovate %1 colonne")
                                         .arg(columns_)};
            return true;
        }
        // A cell exported as text for a spreadsheet comes back as the text it was. Copied into
        // the record's own buffers, so that the reader's stay its own to reuse.
        const auto cell = [&](int column, QByteArray* to) {
            const QByteArrayView field = fields[column];
            setBytes(to, platform::csvCellWithoutApostrophe(field));
        };
        record->line = line;
        cell(dateColumn_, &record->date);
        cell(descriptionColumn_, &record->description);
        cell(amountColumn_, &record->amount);
        if (ledgerColumn_ >= 0)
            cell(ledgerColumn_, &record->ledger);
        else
            record->ledger.resize(0);
        return true;
    }
}

// Returns false only when no byte is left. Bytes over the limit are consumed but not stored, and
// the line then comes back empty with *tooLong set, so that a cut line is not taken for a whole
// one.
bool StatementReader::readLine(QByteArray* line, bool* tooLong)
{
    line->clear();
    *tooLong = false;
    if (peekByte() < 0)
        return false;
    for (int c; (c = getByte()) >= 0 && c != '\n';) {
        if (line->size() >= kMaxRecordBytes) {
            *tooLong = true;
            continue;
        }
        line->append(char(c));
    }
    if (line->endsWith('\r'))
        line->chop(1);
    if (*tooLong)
        line->clear();
    return true;
}

// After a failure the lines are still read up to "^", so the next call starts on a fresh movement;
// the first failure found is the one reported.
bool StatementReader::nextQif(StatementRecord* record, std::optional<LineError>* error)
{
    QByteArray line;
    bool tooLong = false;
    bool any = false;
    bool hasDate = false, hasAmount = false;
    QByteArray memo;
    std::int64_t start = 0;
    std::optional<LineError> failure;
    *record = StatementRecord();
    for (;;) {
        const std::int64_t at = line_;
        if (!readLine(&line, &tooLong)) {
            if (!any)
                return false;
            failure =
                failure ? failure : LineError{start, QStringLiteral("movimento senza «^» finale")};
            break;
        }
        if (!failure && tooLong)
            failure = LineError{
                at, QStringLiteral("riga troppo lunga (oltre %1 byte)").arg(kMaxRecordBytes)};
        if (!failure && !isUtf8(line))
            failure = LineError{at, QStringLiteral("il testo non è codificato in UTF-8")};
        // Skipped before a movement is counted as begun, so a "!Type:" heading or trailing blank
        // lines do not make an incomplete movement.
        if (line.trimmed().isEmpty() || line.startsWith('!'))
            continue;
        if (!any) {
            any = true;
            start = at;
        }
        const char code = line[0];
        const QByteArray value = line.mid(1);
        if (code == '^')
            break;
        // T outranks U in either order: a T replaces the amount a U gave, and a U after a T is
        // ignored.
        if (code == 'D')
            record->date = value, hasDate = true;
        else if (code == 'T' || (code == 'U' && !hasAmount))
            record->amount = value, hasAmount = true;
        else if (code == 'P')
            record->description = value;
        else if (code == 'M')
            memo = value;
    }
    if (!failure && !hasDate)
        failure = LineError{start, QStringLiteral("movimento senza data (riga D)")};
    if (!failure && !hasAmount)
        failure = LineError{start, QStringLiteral("movimento senza importo (riga T)")};
    if (failure) {
        *error = failure;
        return true;
    }
    // The memo serves only when the P line is absent or empty.
    if (record->description.isEmpty())
        record->description = memo;
    record->line = start;
    return true;
}

bool StatementReader::next(StatementRecord* record, std::optional<LineError>* error)
{
    // Cleared on each call, so a set error belongs to this record. The caller must test it before
    // using *record, which may then be stale or half filled.
    error->reset();
    return format_ == Format::Csv ? nextCsv(record, error) : nextQif(record, error);
}

} // namespace statements
