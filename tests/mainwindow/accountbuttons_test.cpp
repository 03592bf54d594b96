// The account buttons as a user reads them: every caption in the layout's face on one line, or on
// two broken at a blank, and in the narrow face only when some caption fits neither way; and the
// account in view always named on screen and to a screen reader, also when it is one of the
// accounts chosen through "Altri conti…".
#include "ledger/accountsetting.h"
#include "ledger/schema.h"
#include "mainwindow/accountchooser.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/optionbutton.h"
#include "support/accountfiles.h"
#include "support/mainwindowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace
{

using testsupport::MainWindowFixture;

constexpr const char* kLayoutFace = "Liberation Sans";
constexpr const char* kNarrowFace = "Liberation Sans Narrow";

// Makes an account file for each caption and shows them in this order.
void showAccounts(MainWindowFixture& f, const std::vector<const char*>& captions)
{
    QVector<ledger::AccountEntry> accounts;
    int number = 101;
    for (const char* caption : captions) {
        const QString file = QStringLiteral("%1.mdb").arg(number++);
        testsupport::runSql(f.drive.file(QStringLiteral("Quilvarasto/") + file),
                            ledger::kAccountSchema);
        accounts.push_back({QString::fromUtf8(caption), file, true});
    }
    ASSERT_TRUE(ledger::writeAccountSetting(accounts).ok());
}

struct CaptionCase {
    const char* name;
    // No captions: the fixed table, without a setting.
    std::vector<const char*> captions;
    std::vector<const char*> shown;
    const char* face;
};

const CaptionCase kCaptions[] = {
    {"FixedTableInTheLayoutFaceTheLongerOnTwoLines",
     {},
     {"c/c  4827", "c/c  51736\nP-L"},
     kLayoutFace},
    {"ShortCaptionsOnOneLine", {"Casa", "Carta"}, {"Casa", "Carta"}, kLayoutFace},
    {"TwoLinesBrokenAtTheLastBlankThatFits",
     {"Carta di credito", "Deposito titoli", "Mutuo casa"},
     {"Carta di\ncredito", "Deposito\ntitoli", "Mutuo casa"},
     kLayoutFace},
    {"AnAmpersandStaysAnAmpersand", {"Soci & C.", "Casa"}, {"Soci && C.", "Casa"}, kLayoutFace},
    {"AWordTooWideForTheLayoutFaceTakesAllToTheNarrowOne",
     {"Casa", "Risparmiatori"},
     {"Casa", "Risparmiatori"},
     kNarrowFace},
    {"NarrowOnTwoLinesWhenNothingElseFits",
     {"Conto estero famiglia", "Casa"},
     {"Conto estero\nfamiglia", "Casa"},
     kNarrowFace},
};

class AccountCaptions : public testing::TestWithParam<CaptionCase>
{
};

TEST_P(AccountCaptions, TakeTheFirstFaceEveryShownCaptionFits)
{
    MainWindowFixture f;
    if (!GetParam().captions.empty())
        showAccounts(f, GetParam().captions);
    auto& w = f.open();
    const platform::OptionButton* buttons[] = {
        w.controls().account1Button, w.controls().account2Button, w.controls().account3Button};
    ASSERT_EQ(f.messages.texts, QStringList());
    for (size_t i = 0; i < GetParam().shown.size(); ++i) {
        SCOPED_TRACE(i);
        const platform::OptionButton* button = buttons[i];
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->text(), QString::fromUtf8(GetParam().shown[i]));
        EXPECT_EQ(button->font().family(), QLatin1String(GetParam().face));
        EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 12);
        EXPECT_TRUE(button->font().bold());
        // Every line within the caption's place, the lines one under the other within its height.
        const QFontMetricsF metrics(button->font());
        const QStringList lines = button->text().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), button->captionRect().width());
        EXPECT_LE(lines.size() * metrics.lineSpacing(), button->captionRect().height());
        // A reader hears the caption as the user set it, on one line.
        const QString caption = GetParam().captions.empty()
                                    ? QString::fromUtf8(GetParam().shown[i]).replace('\n', ' ')
                                    : QString::fromUtf8(GetParam().captions[i]);
        EXPECT_EQ(button->accessibleName(), caption);
    }
}

INSTANTIATE_TEST_SUITE_P(Captions, AccountCaptions, testing::ValuesIn(kCaptions),
                         [](const testing::TestParamInfo<CaptionCase>& info) {
                             return std::string(info.param.name);
                         });

// The colour most of a button's pixels have: its face.
QRgb faceColour(QWidget* button)
{
    const QImage image = button->grab().toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

QAccessible::State stateOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->state();
}

QString nameOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

class AccountInView : public testing::Test
{
protected:
    void SetUp() override
    {
        showAccounts(f, {"Casa", "Carta", "Risparmi", "Vacanze", "Conto estero famiglia"});
        w = &f.open();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        other = w->controls().otherAccountsButton;
        ASSERT_TRUE(other->isVisible());
    }

    // Chooses an account in "Altri conti…" as the user does: a click, a row, Enter.
    void chooseOther(int row)
    {
        QTimer::singleShot(0, [row] {
            auto* chooser =
                qobject_cast<mainwindow::AccountChooser*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            chooser->list->setCurrentRow(row);
            QTest::keyClick(chooser->list, Qt::Key_Return);
        });
        QTest::mouseClick(other, Qt::LeftButton);
    }

    std::vector<platform::OptionButton*> accountButtons() const
    {
        return {w->controls().account1Button, w->controls().account2Button,
                w->controls().account3Button};
    }

    MainWindowFixture f;
    mainwindow::MainWindow* w = nullptr;
    QPushButton* other = nullptr;
};

TEST_F(AccountInView, ChosenThroughAltriContiItsCaptionShowsPressedAndNoOtherButtonIs)
{
    const QRgb pressed = faceColour(w->controls().account1Button);
    const QRgb raised = faceColour(w->controls().account2Button);
    ASSERT_NE(pressed, raised);
    const QString plain = other->text();
    EXPECT_EQ(plain, QStringLiteral("Altri conti…"));
    EXPECT_FALSE(stateOf(other).checked);

    chooseOther(0);
    ASSERT_EQ(w->accountInView(), 3);
    EXPECT_EQ(other->text(), QStringLiteral("Vacanze"));
    EXPECT_EQ(other->font().family(), QLatin1String(kLayoutFace));
    EXPECT_DOUBLE_EQ(other->font().pointSizeF(), 12);
    EXPECT_TRUE(other->isChecked());
    EXPECT_EQ(faceColour(other), pressed);
    for (platform::OptionButton* button : accountButtons()) {
        EXPECT_FALSE(button->value()) << button->objectName().toStdString();
        if (button->isVisible()) {
            EXPECT_EQ(faceColour(button), raised) << button->objectName().toStdString();
        }
    }
    // A reader hears the same: the account's name on the one pressed button.
    EXPECT_EQ(nameOf(other), QStringLiteral("Vacanze"));
    EXPECT_TRUE(stateOf(other).checked);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(other)
                    ->text(QAccessible::Description)
                    .startsWith(QStringLiteral("Il conto in vista")));
    for (platform::OptionButton* button : accountButtons())
        EXPECT_FALSE(stateOf(button).checked) << button->objectName().toStdString();

    // Back on a button: that one is pressed, and "Altri conti…" is itself again.
    QTest::mouseClick(w->controls().account2Button, Qt::LeftButton);
    EXPECT_EQ(w->accountInView(), 1);
    EXPECT_EQ(other->text(), plain);
    EXPECT_FALSE(other->isChecked());
    EXPECT_FALSE(stateOf(other).checked);
    EXPECT_EQ(nameOf(other), plain);
    EXPECT_EQ(faceColour(w->controls().account2Button), pressed);
    EXPECT_NE(faceColour(other), pressed);
    EXPECT_TRUE(stateOf(w->controls().account2Button).checked);
}

TEST_F(AccountInView, ACaptionTooLongForTheLowButtonIsCutOnScreenAndWholeToAReader)
{
    chooseOther(1);
    ASSERT_EQ(w->accountInView(), 4);
    const QString caption = QStringLiteral("Conto estero famiglia");
    EXPECT_TRUE(other->text().endsWith(QStringLiteral("…"))) << other->text().toStdString();
    EXPECT_TRUE(caption.startsWith(other->text().chopped(1))) << other->text().toStdString();
    EXPECT_TRUE(other->toolTip().contains(caption));
    EXPECT_EQ(nameOf(other), caption);
    EXPECT_TRUE(other->isChecked());
}

TEST_F(AccountInView, ACancelledChooserKeepsTheAccountInViewPressed)
{
    chooseOther(0);
    ASSERT_EQ(w->accountInView(), 3);
    QTimer::singleShot(0, [] {
        auto* chooser =
            qobject_cast<mainwindow::AccountChooser*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        // While it is open the account in view is still shown pressed.
        EXPECT_TRUE(qobject_cast<mainwindow::MainWindow*>(chooser->parentWidget())
                        ->controls()
                        .otherAccountsButton->isChecked());
        chooser->reject();
    });
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(w->accountInView(), 3);
    EXPECT_TRUE(other->isChecked());
    EXPECT_EQ(other->text(), QStringLiteral("Vacanze"));
}

} // namespace
