/*
 * Tests of saving and loading the overview layout: column order, hidden columns, widths, font,
 * text colour, autosize and the View menu ticks. Layouts travel through layout files, playlists
 * and the block reader readPlaylistLayoutBlock. The fixture captures the whole layout as a
 * LayoutState so that a round trip compares with one ==. arrange builds a distinctive layout
 * through the operator's own menu items, and scramble undoes it so that a load has something to
 * restore. Dialogs are scripted through the ui queues, and reports are read back from ui.messages
 * and the system window's debug list.
 */
#include "OverviewRoadFixture.h"

#include "core/SettingsStore.h"
#include "presets/OverviewLayoutBlock.h"
#include "presets/PlaylistReading.h"
#include "presets/PlaylistCommands.h"
#include "presets/PlaylistText.h"
#include "presets/PlaylistWriter.h"
#include "core/OverviewLayoutState.h"
#include "core/Diagnostics.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QSettings>

#include <vector>

namespace {

// What a layout is made of, as the operator sees it.
struct LayoutState
{
    QStringList order;          // header texts by grid column 1 to 30
    std::vector<bool> hidden;   // by grid column
    std::vector<int> widths;    // pixels by grid column 1 to 30, hidden ones unhidden
    QString fontFamily;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool autosize = false;
    std::vector<bool> ticks;    // View menu column items in menu order

    // The defaulted == compares every member, so any difference in order, hiding, widths, font,
    // autosize or ticks fails a round trip.
    bool operator==(const LayoutState &) const = default;
};

} // namespace

class OverviewLayoutFiles : public OverviewRoad
{
protected:
    OVForm &overview() { return views->overviewWindow(); }
    QHeaderView *top() { return overview().grid()->horizontalHeader(); }
    // EXPECT_NE records a failure naming the missing item instead of stopping the test.
    QAction *item(const char *name)
    {
        auto *a = overview().findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // The operator opens the item's menu and chooses the item.
    void choose(const char *name)
    {
        QAction *a = item(name);
        for (QMenu *menu : overview().findChildren<QMenu *>()) {
            if (menu->actions().contains(a)) {
                emit menu->aboutToShow();
                break;
            }
        }
        a->trigger();
    }
    QAction *columnItem(int column) { return item(columnItemName(column)); }
    // Indexed by the logical column constants, as columnItem(OverviewColSound) relies on.
    static const char *columnItemName(int column)
    {
        static const char *const names[] = {
            "mnuOverviewSound", "mnuOverviewDuration", "mnuOverviewPosition",
            "mnuOverviewOutput", "mnuOverviewRestart", "mnuOverviewLoop", "mnuOverviewPause",
            "mnuOverviewHold", "mnuOverviewJump", "mnuOverviewRLBF", "mnuOverviewAutostart",
            "mnuOverviewPlayGroup", "mnuOverviewStopGroup", "mnuOverviewVolume",
            "mnuOverviewPan", "mnuOverviewVariSpeed", "mnuOverviewStartOffset",
            "mnuOverviewEndOffset", "mnuOverviewMTCStart", "mnuOverviewMTCStop",
            "mnuOverviewMIDIINNOTE", "mnuOverviewMIDIOUTNOTE", "mnuOverviewGPILine",
            "mnuOverviewGPOLine", "mnuOverviewPlayButton", "mnuOverviewPauseButton",
            "mnuOverviewStopButton", "mnuOverviewRewindButton", "mnuOverviewForwardButton",
            "mnuOverviewInfo"};
        return names[column];
    }
    // A hidden section reports size 0, so the section is unhidden to read its kept width and then
    // has its hidden state put back.
    int widthAt(int gridColumn)
    {
        const int logical = overview().logicalColumnAt(gridColumn);
        const bool hidden = top()->isSectionHidden(logical);
        top()->setSectionHidden(logical, false);
        const int width = top()->sectionSize(logical);
        top()->setSectionHidden(logical, hidden);
        return width;
    }
    // Order, hiding and widths are read by grid place 1 to 30, and the ticks by logical column.
    LayoutState state()
    {
        LayoutState s;
        for (int c = 1; c <= kOverviewColumns; ++c) {
            s.order << headerAt(*views, c);
            s.hidden.push_back(top()->isSectionHidden(overview().logicalColumnAt(c)));
            s.widths.push_back(widthAt(c));
        }
        const QFont f = overview().grid()->font();
        s.fontFamily = f.family();
        s.fontSize = f.pointSizeF();
        s.bold = f.bold();
        s.italic = f.italic();
        s.autosize = overviewLayoutState().OverviewAutoSizeColumns;
        for (int k = 0; k < kOverviewColumns; ++k)
            s.ticks.push_back(columnItem(k)->isChecked());
        return s;
    }
    // Several drags, two columns hidden from the View menu, autosize off, two widths and a
    // bold 12-point font of the operator's.
    LayoutState arrange()
    {
        dragHeader(overview(), 18, 2);
        dragHeader(overview(), 5, 25);
        dragHeader(overview(), 30, 1);
        choose("mnuOverviewPan");
        choose("mnuOverviewMTCStop");
        choose("mnuOverviewColumnAutoSize");
        EXPECT_FALSE(overviewLayoutState().OverviewAutoSizeColumns);
        top()->resizeSection(overview().logicalColumnAt(3), 140);
        top()->resizeSection(OverviewColPan, 95);   // hidden: comes back at this width
        QFont font(QStringLiteral("Tahoma"));
        font.setPointSizeF(12);
        font.setBold(true);
        // Queues the font and colour that the font dialog will return; the colour becomes the grid
        // text colour checked after a load.
        ui.fontsAndColours.push_back(ui::FontAndColour{font, QColor(0, 0, 200)});
        choose("mnuOverviewChangeFont");
        return state();
    }
    // Everything back as the program starts.
    void scramble()
    {
        choose("mnuOverviewResetLayout");
        for (int k = 0; k < kOverviewColumns; ++k) {
            if (!columnItem(k)->isChecked())
                columnItem(k)->trigger();
        }
        views->SetOverviewDefault();
        dragHeader(overview(), 4, 9);
    }
    QStringList blockWith(const std::function<void(QStringList &)> &edit)
    {
        QStringList lines;
        views->Save_Overview_Layout_Fileformat3(lines);
        edit(lines);
        return lines;
    }
    void writeLayoutFile(const QString &path, const QStringList &lines)
    {
        writeFileBytes(path, playlistFileBytes(lines));
    }
    void tableOrder()
    {
        for (int k = 0; k < kOverviewColumns; ++k)
            overview().moveColumn(int(overviewLayoutState().OverviewCol[k]), k + 1);
    }
    static QString diagnostics()
    {
        QStringList lines;
        // With no system window loaded the diagnostics text is empty.
        if (SystemWindow *window = loadedSystemWindow()) {
            for (int i = 0; i < window->lstDebug->count(); ++i)
                lines << window->lstDebug->item(i)->text();
        }
        return lines.join('\n');
    }
    QStringList errorReports() const
    {
        QStringList out;
        for (const ui::Message &m : ui.messages)
            out << m.text;
        return out;
    }
};

TEST_F(OverviewLayoutFiles, ALayoutFileAndAPlaylistBringTheArrangedGridBack)
{
    form->show();
    views->showOverview();
    const LayoutState arranged = arrange();
    // The last drag to place 1 pushed Volume from place 2 to place 3.
    ASSERT_EQ(arranged.order[2], "Volume");
    ASSERT_EQ(arranged.hidden.size(), 30u);

    // Through a layout file.
    ui.files.push_back(ui::FileChoice{{file("Act1")}, 1});
    choose("mnuOverviewSaveLayout");
    ASSERT_TRUE(QFile::exists(file("Act1.lov")));
    // The file begins with the format line, then the block's family, size and bold flag, each line
    // ended by CRLF.
    EXPECT_TRUE(fileBytes(file("Act1.lov")).startsWith("Fileformat 3\r\nTahoma\r\n12\r\n-1\r\n"));
    scramble();
    // Makes sure scramble really changed something, so the load that follows is tested.
    ASSERT_NE(state(), arranged);
    ui.files.push_back(ui::FileChoice{{file("Act1.lov")}, 1});
    choose("mnuOverviewLoadLayout");
    EXPECT_EQ(state(), arranged);
    EXPECT_EQ(overview().gridTextColour(), QColor(0, 0, 200));
    EXPECT_TRUE(errorReports().isEmpty()) << qPrintable(errorReports().join('\n'));

    // Through a version 17 playlist.
    ASSERT_TRUE(Save_Playlist_To_Disk(file("show.lum"), true));
    scramble();
    ASSERT_TRUE(Load_Playlist(file("show.lum")));
    EXPECT_EQ(state(), arranged);
    // The hidden Pan column's item shows it with one choice.
    choose("mnuOverviewPan");
    EXPECT_FALSE(top()->isSectionHidden(OverviewColPan));
    // Pan comes back at the 95 pixels it was given while hidden.
    EXPECT_EQ(top()->sectionSize(OverviewColPan), 95);
}

TEST_F(OverviewLayoutFiles, SavedPlacesAreWhereTheColumnsLandWhateverTheOrderBefore)
{
    tableOrder();
    ASSERT_EQ(headerAt(*views, 1), "Sound");
    const QStringList lines = blockWith([](QStringList &l) {
        l[5] = "3";  // Sound
        l[6] = "4";  // Duration
        l[7] = "2";  // Position
        l[8] = "1";  // Output
    });
    qsizetype next = 0;
    ASSERT_TRUE(readPlaylistLayoutBlock(lines, next, 30));
    // The 30 gives the block's column count, and next must end past the last line.
    EXPECT_EQ(next, lines.size());
    // Restart kept its place of 5, so it stays fifth once the first four are rearranged.
    const QStringList expected = {"Output", "Position", "Sound", "Duration", "Restart"};
    for (int c = 1; c <= expected.size(); ++c)
        EXPECT_EQ(headerAt(*views, c), expected[c - 1]) << c;
    for (int k = 0; k < kOverviewColumns; ++k)
        EXPECT_EQ(headerAt(*views, int(overviewLayoutState().OverviewCol[k])),
                  overview::headerText(k));
}

TEST_F(OverviewLayoutFiles, LinesOutOfRangeStopTheReaderLikeLinesThatDoNotConvert)
{
    struct Case
    {
        int line;   // 0-based in the block
        const char *text;
    };
    const Case cases[] = {
        {1, "0"},      {1, "250"},  {1, "x"},     // font size
        {5, "0"},      {6, "31"},   {7, "-2"},    // places
        {66, "-5"},    {67, "9999999"}, {68, "a"}, // widths (autosize off)
    };
    for (const Case &c : cases) {
        const QStringList lines = blockWith([&](QStringList &l) {
            // Autosize off makes the reader check the width lines as well.
            l[65] = "0";   // autosize off, so the widths count
            l[c.line] = QString::fromUtf8(c.text);
        });
        qsizetype next = 0;
        EXPECT_FALSE(readPlaylistLayoutBlock(lines, next, 30))
            << c.line << " " << c.text;
        // A bad font line leaves next at 4, and a bad place or width line leaves it at that line;
        // no column is left with a place below 1.
        EXPECT_EQ(next, c.line < 5 ? 4 : c.line) << c.line << " " << c.text;
        for (int k = 0; k < kOverviewColumns; ++k)
            EXPECT_GE(overviewLayoutState().OverviewCol[k], 1);
    }
}

TEST_F(OverviewLayoutFiles, AFormatTwoBlockLeavesTheNewerColumnsAlone)
{
    top()->setSectionHidden(OverviewColInfo, true);
    top()->setSectionHidden(OverviewColGPILine, false);
    choose("mnuOverviewColumnAutoSize");   // off
    top()->resizeSection(OverviewColPlayButton, 77);
    const QFont buttons = views->overviewModel().cellFont(3, OverviewColPlayButton);
    // A format-two block: family, size, bold off, italic on and colour 255, which the test expects
    // as red text.
    QStringList lines = {"Arial", "14", "0", "-1", "255"};
    for (int k = 1; k <= 22; ++k)
        lines << QString::number(k);
    // Only the second column, Duration, is hidden.
    for (int c = 1; c <= 22; ++c)
        lines << (c == 2 ? "-1" : "0");
    // Autosize is off, so the 23 width lines that follow are read.
    lines << "0";
    for (int c = 0; c <= 22; ++c)
        lines << "1500";
    // "~" ends the block, and next must point at the line after it.
    lines << "~" << "next section";
    qsizetype next = 0;
    EXPECT_TRUE(readPlaylistLayoutBlock(lines, next, 22));
    EXPECT_EQ(lines.value(next), "next section");
    EXPECT_EQ(headerAt(*views, 1), "Sound");
    EXPECT_EQ(headerAt(*views, 22), "MIDI OUT");
    EXPECT_TRUE(top()->isSectionHidden(OverviewColDuration));
    // Info, GPI and the Play button lie outside the 22 columns, so their hidden state and width
    // are left as they were.
    EXPECT_TRUE(top()->isSectionHidden(OverviewColInfo));
    EXPECT_FALSE(top()->isSectionHidden(OverviewColGPILine));
    EXPECT_EQ(top()->sectionSize(OverviewColPlayButton), 77);
    EXPECT_EQ(top()->sectionSize(OverviewColSound), 100);
    EXPECT_EQ(overview().grid()->font().family(), "Arial");
    EXPECT_TRUE(overview().grid()->font().italic());
    // The block's font must not replace the Play button's own cell font.
    EXPECT_EQ(views->overviewModel().cellFont(3, OverviewColPlayButton), buttons);
    EXPECT_EQ(overview().gridTextColour(), QColor(255, 0, 0));
    EXPECT_FALSE(columnItem(OverviewColDuration)->isChecked());
}

TEST_F(OverviewLayoutFiles, LayoutFilesThatBreakOffOrRunOnOrNameNoFormat)
{
    choose("mnuOverviewColumnAutoSize");   // off
    tableOrder();
    const QStringList block = blockWith([](QStringList &l) {
        // Sound goes to place 5 and Restart to place 1, so the two swap.
        l[5] = "5";    // Sound and Restart change places
        l[9] = "1";
        l[39] = "-1";  // grid column 5 hidden
        l[70] = "1200"; // grid column 4
    });

    // Cut off in the widths: all before them applies, the font does not; ticks unchanged.
    writeLayoutFile(file("cut.lov"), QStringList{"Fileformat 3"} + block.mid(0, 75));
    // Courier is set first so the test can tell that the cut file's font was not applied.
    views->overviewWindow().setGridFont(QFont(QStringLiteral("Courier"), 10));
    overview().Load_Overview_Layout(file("cut.lov"));
    EXPECT_EQ(headerAt(*views, 5), "Sound");
    EXPECT_TRUE(top()->isSectionHidden(OverviewColSound));
    EXPECT_EQ(widthAt(4), 80);
    EXPECT_EQ(overview().grid()->font().family(), "Courier");
    EXPECT_TRUE(columnItem(OverviewColSound)->isChecked());
    // The cut file gives exactly one message, naming Load_Overview_Layout.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains("Load_Overview_Layout"))
        << qPrintable(ui.messages[0].text);

    // One line too many before "~": all applied, the diagnostics told.
    QStringList longer = block;
    // Adds a width line just before the final "~".
    longer.insert(longer.size() - 1, "1500");
    writeLayoutFile(file("long.lov"), QStringList{"Fileformat 3"} + longer);
    overview().Load_Overview_Layout(file("long.lov"));
    EXPECT_EQ(overview().grid()->font().family(), "Tahoma");
    EXPECT_FALSE(columnItem(OverviewColSound)->isChecked());
    // The long file adds no message; it only writes a diagnostics line.
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(diagnostics().contains("Unexpected length of overview layout data!"));

    // An unknown first line reads nothing, but the ticks follow the grid again.
    top()->setSectionHidden(OverviewColSound, false);
    // An unknown format line reads nothing and gives no message, yet the ticks are brought back in
    // line with the grid.
    writeLayoutFile(file("odd.lov"), QStringList{"Fileformat 4"} + block);
    overview().Load_Overview_Layout(file("odd.lov"));
    EXPECT_TRUE(columnItem(OverviewColSound)->isChecked());
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(OverviewLayoutFiles, HeaderAndButtonSizesFollowTheGridFont)
{
    // Read from the table: 16 gives 8, 17 gives 8.5, 18 and 20 give 10, and 22 gives 12.
    const std::pair<double, double> sizes[] = {{16, 8}, {17, 8.5}, {18, 10}, {20, 10}, {22, 12}};
    for (const auto &[grid, header] : sizes)
        EXPECT_EQ(overviewHeaderSize(grid), header) << grid;

    QFont chosen(QStringLiteral("Tahoma"), 18);
    ui.fontsAndColours.push_back(ui::FontAndColour{chosen, Qt::black});
    choose("mnuOverviewChangeFont");
    EXPECT_EQ(top()->font().pointSizeF(), 10);
    // The stop cell keeps its Webdings symbol font at the grid's 18 points while the header drops
    // to 10.
    EXPECT_EQ(views->overviewModel().cellFont(0, OverviewColStopButton).pointSizeF(), 18);
    EXPECT_EQ(views->overviewModel().cellFont(0, OverviewColStopButton).family(), "Webdings");
}

TEST_F(OverviewLayoutFiles, SavingNamesTheFileAndAsksBeforeReplacingOne)
{
    const std::pair<const char *, const char *> names[] = {
        {"Act1", "Act1.lov"}, {"X.LOV", "X.LOV.lov"}, {"a.lov.bak", "a.lov.bak"}};
    for (const auto &[typed, written] : names) {
        ui.files.push_back(ui::FileChoice{{file(typed)}, 1});
        choose("mnuOverviewSaveLayout");
        EXPECT_TRUE(QFile::exists(file(written))) << written;
    }
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.fileDialogs.back().title, "Save Overview Layout");

    // No keeps the file as it was, byte for byte; Yes replaces it.
    writeFileBytes(file("Act1.lov"), "kept\r\n");
    ui.files.push_back(ui::FileChoice{{file("Act1")}, 1});
    // The answer No keeps the existing file; the question's default answer is also No.
    ui.answers.push_back(ui::Answer::No);
    choose("mnuOverviewSaveLayout");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "File exists! Overwrite?");
    EXPECT_EQ(ui.messages[0].title, "File Error");
    EXPECT_EQ(ui.messages[0].defaultAnswer, ui::Answer::No);
    EXPECT_EQ(fileBytes(file("Act1.lov")), "kept\r\n");
    ui.files.push_back(ui::FileChoice{{file("Act1")}, 1});
    ui.answers.push_back(ui::Answer::Yes);
    choose("mnuOverviewSaveLayout");
    EXPECT_TRUE(fileBytes(file("Act1.lov")).startsWith("Fileformat 3\r\n"));

    // A layout folder that has gone is forgotten.
    overviewLayoutState().OverviewLayoutFolder = file("gone");
    choose("mnuOverviewLoadLayout");
    EXPECT_TRUE(overviewLayoutState().OverviewLayoutFolder.isEmpty());
}

TEST_F(OverviewLayoutFiles, ProgressOffClearsEveryShadingAndIsKept)
{
    // Sound is moved to place 12 so that the shading is checked by logical column and not by
    // place.
    dragHeader(overview(), int(overviewLayoutState().OverviewCol[OverviewColSound]), 12);
    choose("mnuOverviewSound");   // a View menu item twice: the menu opened, nothing changed
    choose("mnuOverviewSound");
    ASSERT_TRUE(item("mnuOverviewShowProgress")->isChecked());
    for (int c = 0; c < kChannelCount; ++c)
        views->setOverviewProgress(c, 40);
    choose("mnuOverviewShowProgress");
    EXPECT_FALSE(settingsStore().flag(SettingKey::ShowProgress));
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(views->overviewModel().flood(c, OverviewColSound), 0) << c;
    // Resetting and then reloading the stored settings shows that the off flag was persisted.
    settingsStore().resetToDefaults();
    settingsStore().LoadRegistrySettings();
    EXPECT_FALSE(settingsStore().flag(SettingKey::ShowProgress));
    EXPECT_FALSE(item("mnuOverviewShowProgress")->isChecked());
}

TEST_F(OverviewLayoutFiles, AutosizeOnFitsTheColumnsButNotTheChannelNumbers)
{
    choose("mnuOverviewColumnAutoSize");   // off
    QHeaderView *side = overview().grid()->verticalHeader();
    // A fixed width of 90 is set on the channel number column, and autosize must leave it alone.
    side->setFixedWidth(90);
    top()->resizeSection(OverviewColLoop, 300);
    choose("mnuOverviewColumnAutoSize");   // on
    EXPECT_TRUE(overviewLayoutState().OverviewAutoSizeColumns);
    EXPECT_LT(top()->sectionSize(OverviewColLoop), 300);
    EXPECT_EQ(side->width(), 90);
}
