// A report of a ledger a window shows prints the rows in memory instead of reading the file again,
// and only while they are the file's: its PDF is byte for byte the one a read of the file gives,
// and its print order by date the one a read gives.

#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportengine.h"
#include "printing/templatefiles.h"
#include "support/driveroot.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace
{

const QString kDepositsTemplate = QStringLiteral("c:\\Quilvarasto\\4827versamenti.rpt");
const QString kDepositsFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QString kWithdrawalsFile = QStringLiteral("C:\\Quilvarasto\\51736.mdb");
const QString kFromDate = QStringLiteral("{versamenti.datavers} >=Date(2000,03,07)");

// Rows over several pages: dates rising with the rows or spread at random. Spread rows come with
// what a ledger edited by other programs may hold: no date, a date in words, a number in the date
// field, a text in the amount field, no description, long descriptions that wrap, accents.
QString rowsSql(bool inDateOrder)
{
    QString sql = QStringLiteral("BEGIN;");
    unsigned state = 7;
    for (int i = 0; i < 2500; ++i) {
        state = state * 1664525u + 1013904223u;
        const QDate day = QDate(1995, 1, 1).addDays(inDateOrder ? i / 3 : int(state % 11000u));
        QString text = QStringLiteral("Movimento %1").arg(state % 1000);
        if (i % 97 == 0)
            text = QStringLiteral("Caffè e cornetto € %1, una causale così lunga che nella sua "
                                  "colonna va a capo")
                       .arg(i);
        sql += QStringLiteral("INSERT INTO versamenti VALUES ('%1', '%2', %3);")
                   .arg(day.toString(Qt::ISODate), text)
                   .arg(double(state % 500000u) / 100.0, 0, 'f', 2);
        if (!inDateOrder && i % 301 == 0)
            sql += QStringLiteral("INSERT INTO versamenti VALUES (NULL, 'Senza data', 3);"
                                  "INSERT INTO versamenti VALUES ('ieri', 'Data a parole', 'abc');"
                                  "INSERT INTO versamenti VALUES (5, 'Numero in data', '12.5');"
                                  "INSERT INTO versamenti VALUES ('2001-01-01', NULL, NULL);");
    }
    return sql + QStringLiteral("COMMIT;");
}

// A PDF file's bytes without the moment it was written.
QByteArray pdfBytes(const QString& file)
{
    QFile pdf(file);
    EXPECT_TRUE(pdf.open(QIODevice::ReadOnly)) << file.toStdString();
    QByteArray bytes = pdf.readAll();
    static const QRegularExpression created(QStringLiteral("/CreationDate \\(D:[0-9Z+'-]*\\)"));
    return QString::fromLatin1(bytes).remove(created).toLatin1();
}

struct HeldCase {
    const char* name;
    bool inDateOrder;
    // What the window's data source shows: the ledger's table, ordered by a header click, or the
    // other ledger's.
    const char* recordSource;
    QString formula;
    bool editedInWindow = false;   // a row changed and one added through the window's rows
    bool writtenElsewhere = false; // another program has written the file since
    bool held = true;              // whether the report prints the rows in memory
};

void PrintTo(const HeldCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeldRowsTest : public testing::TestWithParam<HeldCase>
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        ASSERT_TRUE(printing::writeMissingTemplates(nullptr).ok());
    }

    // The report's PDF by the engine as set, through renderToPdf.
    QByteArray render(platform::ReportEngine& engine, const QString& name)
    {
        engine.setPrintDate(QDate(2024, 5, 20));
        engine.setReportFileName(kDepositsTemplate);
        engine.setSelectionFormula(GetParam().formula);
        const QString file = out.filePath(name);
        const auto status = engine.renderToPdf(file);
        EXPECT_TRUE(status.ok()) << status.error().detail.toStdString();
        return pdfBytes(file);
    }

    testsupport::DriveRoot drive;
    QTemporaryDir out;
};

TEST_P(HeldRowsTest, PrintsThePdfAReadOfTheFileGives)
{
    const HeldCase& c = GetParam();
    drive.exec(kDepositsFile, rowsSql(c.inDateOrder));
    platform::DataSource shown;
    const bool otherLedger = QString::fromLatin1(c.recordSource) == QLatin1String("prelievi");
    shown.setDatabaseName(otherLedger ? kWithdrawalsFile : kDepositsFile);
    shown.setRecordSource(QString::fromLatin1(c.recordSource));
    ASSERT_TRUE(shown.refresh().ok());
    if (c.editedInWindow) {
        platform::RecordSet& rows = *shown.recordset();
        ASSERT_TRUE(
            rows.updateRecord(7, {QDate(1990, 6, 1), QStringLiteral("Cambiata"), 4.5}).ok());
        ASSERT_TRUE(rows.addRecord({QDate(1996, 2, 3), QStringLiteral("Aggiunta"), 8.25}).ok());
    }
    if (c.writtenElsewhere)
        drive.exec(kDepositsFile,
                   "INSERT INTO versamenti VALUES ('1997-07-07', 'Scritta da fuori', 1);");

    const platform::HeldSources held = [&] {
        return std::vector<const platform::DataSource*>{&shown};
    };
    auto prepared = platform::prepareReport(kDepositsTemplate, c.formula, QDate(2024, 5, 20), held);
    ASSERT_TRUE(prepared.ok()) << prepared.error().detail.toStdString();
    EXPECT_EQ(prepared.value().fromHeldRows, c.held);

    platform::ReportEngine fromMemory;
    fromMemory.setHeldSources(held);
    platform::ReportEngine fromFile;
    const QByteArray printed = render(fromMemory, QStringLiteral("memory.pdf"));
    const QByteArray read = render(fromFile, QStringLiteral("file.pdf"));
    ASSERT_GT(read.size(), 10000);
    EXPECT_TRUE(printed == read) << "the PDFs differ";
}

INSTANTIATE_TEST_SUITE_P(
    Ledgers, HeldRowsTest,
    testing::Values(HeldCase{"InDateOrder", true, "versamenti", QString()},
                    HeldCase{"Spread", false, "versamenti", QString()},
                    HeldCase{"SpreadFromADate", false, "versamenti", kFromDate},
                    HeldCase{"InDateOrderFromADate", true, "versamenti", kFromDate},
                    HeldCase{"SortedByAHeader", false,
                             "Select * from versamenti Order By causalevers DESC", QString()},
                    HeldCase{"SortedAndEditedInTheWindow", false,
                             "select * from VERSAMENTI order by importovers", kFromDate, true},
                    HeldCase{"EditedInTheWindow", true, "versamenti", QString(), true},
                    HeldCase{"WrittenElsewhereSinceItWasRead", true, "versamenti", QString(), false,
                             true, false},
                    HeldCase{"AnotherLedgerShown", true, "prelievi", QString(), false, false,
                             false}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

// The print order by date, from the cells in place: a ledger already in date order is printed as
// it stands, rows without a date (none, or a text) after every dated one, equal days in table
// order; the same whether the rows are read for the report or are those a window holds in another
// order.
struct DateOrderCase {
    const char* name;
    const char* rows; // the deposits' VALUES, in table order
    QStringList printed;
};

const DateOrderCase kDateOrders[] = {
    {"InOrderWithNoDateLast",
     "('2002-01-01','A',1),('2002-01-02','B',1),(NULL,'C',1)",
     {"A", "B", "C"}},
    {"NoDateBetweenDays",
     "('2002-01-01','A',1),(NULL,'B',1),('2002-01-02','C',1)",
     {"A", "C", "B"}},
    {"ATextDateCountsAsNone",
     "('2002-01-02','A',1),('ieri','B',1),('2002-01-01','C',1)",
     {"C", "A", "B"}},
    {"EqualDaysKeepTableOrder",
     "('2002-01-02','A',1),('2002-01-01','B',1),('2002-01-02','C',1)",
     {"B", "A", "C"}},
};

class ReportDateOrder : public testing::TestWithParam<std::tuple<DateOrderCase, bool>>
{
};

TEST_P(ReportDateOrder, PrintsTheRowsByDay)
{
    const auto& [c, held] = GetParam();
    testsupport::DriveRoot drive;
    drive.createAccounts();
    ASSERT_TRUE(printing::writeMissingTemplates(nullptr).ok());
    drive.exec(kDepositsFile, QStringLiteral("INSERT INTO versamenti VALUES %1;").arg(c.rows));
    platform::DataSource shown;
    shown.setDatabaseName(kDepositsFile);
    shown.setRecordSource(QStringLiteral("Select * from versamenti Order By causalevers DESC"));
    ASSERT_TRUE(shown.refresh().ok());
    const auto doc = platform::prepareReport(kDepositsTemplate, QString(), QDate(2024, 5, 20), [&] {
        return held ? std::vector<const platform::DataSource*>{&shown}
                    : std::vector<const platform::DataSource*>{};
    });
    ASSERT_TRUE(doc.ok()) << doc.error().detail.toStdString();
    EXPECT_EQ(doc.value().fromHeldRows, held);
    QStringList printed;
    for (int r = 0; r < doc.value().rowCount; ++r)
        printed << doc.value().cell(r, 1);
    EXPECT_EQ(printed, c.printed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportDateOrder,
                         testing::Combine(testing::ValuesIn(kDateOrders), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Held" : "_Read");
                         });

} // namespace
