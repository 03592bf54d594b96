#pragma once

#include "platform/core/result.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>
#include <optional>

namespace statements
{

// One movement as an import file writes it, fields still as text (UTF-8).
struct StatementRecord {
    std::int64_t line = 0; // where the record starts, from 1
    QByteArray date;
    QByteArray description;
    QByteArray amount;
    QByteArray ledger; // the ledger column's text, when the file has one
};

// A line the reader could not take, and why, in Italian.
struct LineError {
    std::int64_t line = 0;
    QString reason;
};

// Reads a CSV (RFC 4180: quoted fields, doubled quotes, line ends inside quotes) or a QIF bank
// file record by record, from blocks of the file, so memory stays small whatever its size. A
// record longer than kMaxRecordBytes is reported and skipped without being held.
class StatementReader
{
public:
    // Ofx is read whole by readOfxStatement (ofxreader.h), never by this class.
    enum class Format { Csv, Qif, Ofx };
    static constexpr qsizetype kMaxRecordBytes = 1 << 20;

    // separator: the CSV field separator; detected from the first line when not given (';',
    // tab or ',').
    static platform::Result<std::unique_ptr<StatementReader>>
    open(const QString& hostFile, Format format, std::optional<char> separator);

    char separator() const { return separator_; }
    bool hasLedgerColumn() const { return ledgerColumn_ >= 0; }

    // The next record: true with *record set, true with *error set for a line that cannot be
    // read (reading goes on after it), false at the end of the file.
    bool next(StatementRecord* record, std::optional<LineError>* error);

private:
    StatementReader() = default;
    bool fill();
    int peekByte();
    int getByte();
    bool nextCsv(StatementRecord* record, std::optional<LineError>* error);
    bool nextQif(StatementRecord* record, std::optional<LineError>* error);
    // Reads one CSV record's fields; an Error reason when it is malformed.
    bool readCsvFields(QVector<QByteArray>* fields, QString* reason, bool* eof);
    struct CsvField;
    enum class CsvStep { Next, EndOfRecord, Malformed };
    CsvStep readCsvRecord(CsvField* field, QVector<QByteArray>* fields, QString* reason);
    void endCsvField(CsvField* field, QVector<QByteArray>* fields);
    bool appendPlainRun(CsvField* field);
    CsvStep takeCsvByte(int c, CsvField* field, QVector<QByteArray>* fields, QString* reason);
    void takeQuotedByte(int c, CsvField* field);
    CsvStep takeUnquotedByte(int c, CsvField* field, QVector<QByteArray>* fields, QString* reason);
    bool readLine(QByteArray* line, bool* tooLong);
    bool mapHeader(const QVector<QByteArray>& fields);

    QFile file_;
    // Kept from record to record with the buffers of their texts, as is the one spare buffer.
    QVector<QByteArray> fields_;
    QByteArray spare_;
    QByteArray block_;
    qsizetype pos_ = 0;
    bool end_ = false;
    std::int64_t line_ = 1;
    Format format_ = Format::Csv;
    char separator_ = ';';
    bool started_ = false;
    int columns_ = 0;
    bool columnsKnown_ = false; // the first line gave the columns of the date, description, amount
    int dateColumn_ = 0;
    int descriptionColumn_ = 1;
    int amountColumn_ = 2;
    int ledgerColumn_ = -1;
};

} // namespace statements
