/*
 * Checks the Options dialog's tool-tip switch against the caption tables. Switching it off empties
 * every tip of the main window and of the FTP window. A language change made while it is off sets
 * none. Switching it on again in German sets exactly the tables' listed tips, with their German
 * text. mainWindowTips() filters the table rows, and the ToolTips helpers click the option and
 * read the tips back.
 */
#include "CaptionTables.h"
#include "LanguageFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QWidget>

namespace {

// The tool tips the tables list for the main window.
std::vector<CaptionRow> mainWindowTips()
{
    std::vector<CaptionRow> tips;
    for (const CaptionRow &row : captionRows()) {
        // Keeps only the rows for window MainForm whose property is tooltip; rows for other
        // windows and caption rows are left out.
        if (row.window == QLatin1String("MainForm") && row.property == QLatin1String("tooltip"))
            tips.push_back(row);
    }
    return tips;
}

class ToolTips : public LanguageTest
{
protected:
    // The operator clicks "Show Tooltips".
    void clickToolTipOption()
    {
        auto *box = options->findChild<QCheckBox *>(QStringLiteral("chkTooltips"));
        ASSERT_TRUE(box && box->isVisible());
        // Clicks six pixels from the left, on the check indicator rather than on the text, at half
        // the box's height.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Every widget of the main window that shows a tool tip.
    QStringList tipsShown() const
    {
        QStringList shown;
        for (QWidget *w : form->findChildren<QWidget *>()) {
            if (!w->toolTip().isEmpty())
                shown << w->objectName();
        }
        return shown;
    }
    QString tip(const QString &name) const
    {
        return form->findChild<QWidget *>(name)->toolTip();
    }
};

TEST_F(ToolTips, OffEmptiesEveryTipOfTheMainWindowAndOnBringsBackOnlyTheListedOnes)
{
    const auto listed = mainWindowTips();
    ASSERT_FALSE(listed.empty());
    // Built with tips the tables do not name.
    ASSERT_FALSE(tip(QStringLiteral("shpStartOffset_0")).isEmpty());
    // The Save button's tip is read before the switch is clicked. The later checks then show that
    // the Options dialog keeps its tip while tips are off, and gets the German one when they are
    // on again.
    const QString closeTip = options->cmdSave->toolTip();
    EXPECT_EQ(closeTip, QStringLiteral("Save all settings and close the dialog"));

    clickToolTipOption();
    EXPECT_FALSE(settingsStore().flag(SettingKey::ToolTips));
    EXPECT_EQ(tipsShown(), QStringList{});
    EXPECT_EQ(options->cmdSave->toolTip(), closeTip);

    // A language change while off sets none.
    chooseLanguage(1);
    EXPECT_EQ(tipsShown(), QStringList{});
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("chkLogEnable"))
                  ->property("text").toString(),
              QStringLiteral("Logging aktivieren"));

    clickToolTipOption();
    EXPECT_TRUE(settingsStore().flag(SettingKey::ToolTips));
    QStringList expected;
    // Each listed row may name several widgets, and every one must carry the row's German text;
    // the names collected here are the only ones allowed to show a tip.
    for (const CaptionRow &row : listed) {
        for (const QString &name : memberNames(row.control)) {
            EXPECT_EQ(tip(name), row.german)
                << row.where.toStdString() << " " << name.toStdString();
            expected << name;
        }
    }
    // The others stay empty until the program starts again.
    QStringList shown = tipsShown();
    // Both lists are sorted because findChildren's order need not match the tables' order.
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(options->cmdSave->toolTip(),
              QStringLiteral("Alle Einstellungen speichern und Dialog schliessen"));
}

TEST_F(ToolTips, OffEmptiesTheFtpWindowsTipsTooAndOnSetsItsListedOnes)
{
    QWidget *ftp = windowNamed(QStringLiteral("FTP"));
    ASSERT_NE(ftp, nullptr);
    ASSERT_FALSE(ftp->findChild<QWidget *>(QStringLiteral("btnConnect"))->toolTip().isEmpty());
    clickToolTipOption();
    for (QWidget *w : ftp->findChildren<QWidget *>())
        EXPECT_TRUE(w->toolTip().isEmpty()) << w->objectName().toStdString();
    chooseLanguage(1);
    clickToolTipOption();
    for (const CaptionRow &row : captionRows()) {
        if (row.window != QLatin1String("FTP") || row.property != QLatin1String("tooltip"))
            continue;
        EXPECT_EQ(ftp->findChild<QWidget *>(row.control)->toolTip(), row.german)
            << row.where.toStdString();
    }
    EXPECT_EQ(ftp->findChild<QWidget *>(QStringLiteral("btnConnect"))->toolTip(),
              QStringLiteral("Verbindet Lumora mit dem FTP Server"));
}

} // namespace
