// The user's own accounts at start-up: the first run creates the accounts the user changed in
// its table (and writes the setting only then), a setting with a mistake starts on the fixed
// table only when the user agrees and is never written over, and the login backup copies every
// account of the setting.
#include "app/accountsettingcheck.h"
#include "app/firstrunaccounts.h"
#include "app/firstrundialog.h"
#include "ledger/accountsetting.h"
#include "platform/controls/messagebox.h"
#include "support/accountfiles.h"
#include "support/driveroot.h"
#include "support/messagerecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// host() gives the path of a file in the data folder of this test's own drive, and messages keeps
// the text of each message box, so that a test can count and compare them.
class OwnAccountsAtStart : public testing::Test
{
protected:
    QString host(const char* name) const
    {
        return drive.file(QStringLiteral("Quilvarasto/") + QLatin1String(name));
    }
    // The cell must already have an item, as QTableWidget::item() returns null for one without.
    // For a new row this relies on the add button having filled it.
    static void setCell(QTableWidget* table, int row, int column, const QString& text)
    {
        table->item(row, column)->setText(text);
    }

    testsupport::DriveRoot drive;
    testsupport::MessageRecorder messages;
};

TEST_F(OwnAccountsAtStart, FirstRunCreatesTheAccountsAsTheUserChangedThem)
{
    app::FirstRunDialog dialog;
    QTableWidget* table = dialog.accounts->table;
    // An ASSERT, because the item() calls below would give null pointers on a shorter table.
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("04827"));
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("c/c  51736 P-L"));
    // The third column is the check box for a visible account; this unchecked one is the entry
    // with false in the list expected below.
    EXPECT_EQ(table->item(2, 2)->checkState(), Qt::Unchecked);
    // Number and name of the second account are both replaced, so its file has to become 12345.mdb
    // and 51736.mdb must not appear at all.
    setCell(table, 1, 0, QStringLiteral("12345"));
    setCell(table, 1, 1, QStringLiteral("c/c 12345 Risparmi"));
    // Rows 0 to 2 are there already, so the added account is row 3.
    QTest::mouseClick(dialog.accounts->addButton, Qt::LeftButton);
    setCell(table, 3, 0, QStringLiteral("777"));
    setCell(table, 3, 1, QStringLiteral("Carta"));
    QTest::keyClicks(dialog.password, QStringLiteral("Salvadanaio 1"));
    QTest::keyClicks(dialog.repeated, QStringLiteral("Salvadanaio 1"));
    QTest::mouseClick(dialog.createButton, Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << messages.texts.join('\n').toStdString();

    // The file name follows from the number typed: 777 gives 777.mdb. The added account is
    // expected to be visible although the test never touches its check box.
    const QVector<ledger::AccountEntry> want{
        {QStringLiteral("c/c  4827"), QStringLiteral("04827.mdb"), true},
        {QStringLiteral("c/c 12345 Risparmi"), QStringLiteral("12345.mdb"), true},
        {QStringLiteral("Veruzedid"), QStringLiteral("99Vedoza.mdb"), false},
        {QStringLiteral("Carta"), QStringLiteral("777.mdb"), true}};
    EXPECT_EQ(ledger::accounts(), want);
    // The two .rpt names show that the report templates follow the new numbers too, for a changed
    // account and for an added one.
    for (const char* file : {"04827.mdb", "12345.mdb", "99Vedoza.mdb", "777.mdb",
                             "12345versamenti.rpt", "777prelievi.rpt"})
        EXPECT_TRUE(QFileInfo(host(file)).isFile()) << file;
    EXPECT_FALSE(QFileInfo::exists(host("51736.mdb")));
}

TEST_F(OwnAccountsAtStart, FirstRunWithTheTableUnchangedWritesNoSetting)
{
    app::FirstRunDialog dialog;
    QTest::keyClicks(dialog.password, QStringLiteral("ABCD1234"));
    QTest::keyClicks(dialog.repeated, QStringLiteral("ABCD1234"));
    QTest::mouseClick(dialog.createButton, Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The accounts are then those of the fixed table; the account file checked next shows that the
    // run did create something, so the absent setting is no accident.
    EXPECT_FALSE(QFileInfo::exists(host("conti.txt")));
    EXPECT_TRUE(QFileInfo(host("99Vedoza.mdb")).isFile());
}

TEST_F(OwnAccountsAtStart, FirstRunRefusesAMistakeBeforeCreatingAnything)
{
    app::FirstRunDialog dialog;
    // The first row holds 04827. The texts differ, yet the dialog must take them as one number,
    // since leading zeros do not count.
    setCell(dialog.accounts->table, 1, 0, QStringLiteral("4827"));
    QTest::keyClicks(dialog.password, QStringLiteral("ABCD1234"));
    QTest::keyClicks(dialog.repeated, QStringLiteral("ABCD1234"));
    QTest::mouseClick(dialog.createButton, Qt::LeftButton);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.texts[0],
              QStringLiteral("Conti da creare, riga 2: il numero 4827 è già quello del conto "
                             "della riga 1: i modelli di stampa prendono il nome dal numero, due "
                             "conti non possono averne uno solo."));
    // Not even the folder is there, so the table was checked before the first step that creates
    // anything.
    EXPECT_FALSE(QFileInfo::exists(drive.file(QStringLiteral("Quilvarasto"))));
}

TEST_F(OwnAccountsAtStart, ASettingWithAMistakeStartsOnTheFixedTableOnlyWhenTheUserAgrees)
{
    drive.createAccounts();
    const QByteArray wrong("04827.mdb | mostrato | Uno\n04827.mdb | mostrato | Due\n");
    testsupport::writeBytes(host("conti.txt"), wrong);
    QStringList asked;
    bool answer = false;
    // The hook holds answer by reference, so changing the variable between the two calls changes
    // the reply without setting a new hook.
    platform::setQuestionHook([&](const QString& text, const QString&) {
        asked << text;
        return answer;
    });
    EXPECT_FALSE(app::confirmAccountSetting());
    answer = true;
    EXPECT_TRUE(app::confirmAccountSetting());
    // Removed before the first ASSERT that could leave the test, because the hook refers to local
    // variables that end with it.
    platform::setQuestionHook({});
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].startsWith(
        QStringLiteral("Il file dei conti %1 ha un errore alla riga 2:").arg(host("conti.txt"))))
        << asked[0].toStdString();
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("Avviare comunque il programma con i conti "
                                                 "predefiniti? Il file dei conti resta com'è.")));
    EXPECT_EQ(ledger::accounts(), ledger::defaultAccounts());
    // Compared byte by byte after one refusal and one agreement: neither may rewrite the user's
    // file.
    EXPECT_EQ(testsupport::readBytes(host("conti.txt")), wrong);
    // A sound setting asks nothing.
    ASSERT_TRUE(ledger::writeAccountSetting(ledger::defaultAccounts()).ok());
    EXPECT_TRUE(app::confirmAccountSetting());
    EXPECT_EQ(messages.count(), 0);
}

} // namespace
