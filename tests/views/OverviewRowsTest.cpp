/*
 * Tests the overview grid's rows over the engine on the offline device, with the trigger subsystem
 * and the main window replaced by fakes. FakeTriggers returns marked texts for MIDI notes and time
 * code cues, so the cells built from them can be recognised. CueCaptions records the start cue
 * caption that a row fill sends to the main window. The OverviewRows fixture installs both seams
 * in SetUp and removes them in TearDown, and load puts a two-second sound into a channel. The
 * ViewsTest tests work on the views alone: address checks, flashes, button pictures, column
 * widths, the window and the bar colour.
 */
#include "ViewsFixture.h"

#include "core/ChannelModel.h"
#include "support/RenderFixture.h"

#include "core/OverviewLayoutState.h"
#include "core/ShowEvents.h"
#include "core/seams/TriggersSeam.h"
#include "triggers/GpioLines.h"
#include "triggers/MidiPages.h"
#include "views/OverviewDelegate.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace {

// The triggers' side as a MIDI and time code subsystem answers it.
class FakeTriggers final : public TriggersSeam
{
public:
    // arg with width 3 pads the note to three places, so 61 becomes " 61 = N"; the MIDI cells show
    // this followed by the channel in parentheses.
    QString MidiNoteName(int note) override { return QStringLiteral("%1 = N").arg(note, 3); }
    QString FramesToMTCStartString(long frames, int) override
    {
        // The frames are shown unformatted, so a cue of 250 reads "start 250".
        return QStringLiteral("start %1").arg(frames);
    }
    QString FramesToMTCStopString(long frames, int) override
    {
        return QStringLiteral("stop %1").arg(frames);
    }
};

class CueCaptions final : public MainWindowSeam
{
public:
    // Keeps the last caption sent for each channel. A filled row is expected to send "Cue: "
    // before its start cue text, and an unloaded row is expected to send nothing.
    void setMTCStartCaption(int channel, const QString &text) override { captions[channel] = text; }
    QMap<int, QString> captions;
};

} // namespace

// The views over the engine on the offline device, with a sound in a channel.
class OverviewRows : public EngineRender
{
protected:
    void SetUp() override
    {
        EngineRender::SetUp();
        views = std::make_unique<Views>();
        seams().install(&triggers);
        seams().install(&captions);
    }
    void TearDown() override
    {
        // install is overloaded by seam type, so each null pointer is cast to pick the right one;
        // both fakes are removed before the views are destroyed.
        seams().install(static_cast<TriggersSeam *>(nullptr));
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        views.reset();
        EngineRender::TearDown();
    }
    // A two-second sound selected and loaded in channel c.
    void load(int c)
    {
        // Each channel gets its own file, named after the channel.
        const QString path = writeWav(file(QStringLiteral("s%1.wav").arg(c)), 2, 2 * kRate, 800);
        SoundList &list = channelModel().lstSoundlist[c];
        // The row's title "Thunder" is what the Sound cell shows, rather than the file name.
        list.rows = {{path, QStringLiteral("Thunder"), false}};
        list.ListIndex = 0;
        ASSERT_TRUE(LMA__Channel_Load_Sound(c, path));
        // The flag is set by hand because a row fill leaves unloaded channels alone, as
        // FillingAnUnloadedChannelChangesNothing checks.
        channelModel().ChannelLoaded[c] = true;
    }
    // Addresses the model by channel index and logical column, unlike gridText in the road
    // fixture, which counts rows from 1 and maps grid positions.
    QString cell(int c, int column) const { return views->overviewModel().text(c, column); }

    std::unique_ptr<Views> views;
    FakeTriggers triggers;
    CueCaptions captions;
};

TEST_F(OverviewRows, FillRowWritesEveryCellFromTheChannel)
{
    struct Case
    {
        int volume, pan, varispeed;
        bool midiIn;
        std::int32_t offset; // frames of the 88200
        const char *volumeText, *panText, *varispeedText, *midiInText;
        int bar;
    };
    // Volume reads as volume minus 100 in dB, floored at -99: 94 gives -6dB, while 1 and 0 both
    // give -99dB. Pan reads C at 0, otherwise L or R with the amount. The bar follows the start
    // offset over the two-second sound: kRate frames give 50, 2 * kRate give 100 and one frame
    // rounds to 0. MIDI in reads n.a. while it is disabled.
    const Case cases[] = {
        {100, 0, -12, false, 0, "0dB", "C", "-12%", "n.a.", 0},
        {0, -20, 0, true, kRate, "-99dB", "L20", "0%", " 61 = N (3)", 50},
        {1, 20, 7, true, 1, "-99dB", "R20", "7%", " 61 = N (3)", 0},
        {94, 0, 0, true, 2 * kRate, "-6dB", "C", "0%", " 61 = N (3)", 100},
    };
    constexpr int c = 2;
    load(c);
    ProgramState &g = globals();
    TriggerTables &t = g.triggers;
    t.MidiInNote[c] = 61;
    t.MidiInChannel[c] = 3;
    t.MidiOutNote[c] = 64;
    t.MidiOutChannel[c] = 1;
    t.MidiOutEnabled[c] = true;
    t.MTCStartCue[c] = 250;
    t.MTCStopCue[c] = 500;
    settingsStore().setText(SettingKey::Port1Direction, QStringLiteral("IN"));
    settingsStore().setText(SettingKey::Port2Direction, QStringLiteral("OUT"));
    t.LineFunctionNo[5] = c + 1;
    t.LineFunctionNo[2] = c + 1;
    t.LineFunctionNo[3] = c + 2; // another channel's line
    t.LineFunctionNo[12] = c + 1;
    channelModel().modes[c].loop = true;
    channelModel().modes[c].autostart = true;
    channelModel().ChannelPlayGroup[c] = 4;
    channelModel().info[c].text = QStringLiteral("Storm");

    for (const Case &k : cases) {
        // Each case rewrites the engine's channel record and the trigger and offset values before
        // the row is refilled.
        ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
        a.Volume = k.volume;
        a.Pan = k.pan;
        a.VariSpeed = k.varispeed;
        t.MidiInEnabled[c] = k.midiIn;
        channelModel().ChannelStartOffset[c] = k.offset;
        // OverviewFillRow counts rows from 1, so c + 1 is channel index c.
        views->OverviewFillRow(c + 1);

        EXPECT_EQ(cell(c, OverviewColVolume), k.volumeText);
        EXPECT_EQ(cell(c, OverviewColPan), k.panText);
        EXPECT_EQ(cell(c, OverviewColVariSpeed), k.varispeedText);
        EXPECT_EQ(cell(c, OverviewColMIDIInNote), k.midiInText);
        EXPECT_EQ(views->overviewModel().flood(c, OverviewColSound), k.bar) << k.offset;
    }
    // These cells do not change between cases, so they are checked once after the last case; its
    // offset of 2 * kRate reads 00:00:02 as the start offset.
    EXPECT_EQ(cell(c, OverviewColSound), "Thunder");
    EXPECT_EQ(cell(c, OverviewColDuration), "00:00:02");
    EXPECT_EQ(cell(c, OverviewColPosition), "00:00:00");
    EXPECT_EQ(cell(c, OverviewColOutput), lmaEngine().ChannelAudio[c].DeviceName);
    EXPECT_EQ(cell(c, OverviewColStartOffset), "00:00:02");
    // "-" shows that there is no end offset; with no stop group set, that cell reads "---".
    EXPECT_EQ(cell(c, OverviewColEndOffset), "-");
    EXPECT_EQ(cell(c, OverviewColMIDIOutNote), " 64 = N (1)");
    EXPECT_EQ(cell(c, OverviewColMTCStart), "start 250");
    // The fill also sends the start cue to the main window, with "Cue: " in front.
    EXPECT_EQ(captions.captions.value(c), "Cue: start 250");
    EXPECT_EQ(cell(c, OverviewColMTCStop), "stop 500");
    EXPECT_EQ(cell(c, OverviewColGPILine), " 2 5");
    EXPECT_EQ(cell(c, OverviewColGPOLine), " 12");
    EXPECT_EQ(cell(c, OverviewColLoop), "x");
    EXPECT_EQ(cell(c, OverviewColAutostart), "x");
    EXPECT_EQ(cell(c, OverviewColRestart), "");
    EXPECT_EQ(cell(c, OverviewColPlayGroup), "4");
    EXPECT_EQ(cell(c, OverviewColStopGroup), "---");
    EXPECT_EQ(cell(c, OverviewColInfo), "Storm");
    // Once the row is filled, each of the five button columns from OverviewColPlayButton onward
    // shows its glyph and the released picture.
    const char *glyphs[] = {"4", ";", "<", "7", "8"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(cell(c, OverviewColPlayButton + k), glyphs[k]);
        EXPECT_EQ(views->overviewModel().picture(c, OverviewColPlayButton + k),
                  OverviewModel::Picture::Released);
    }
}

// The MIDI and GPI/O code changes its tables with no window asked; the grid shows the change.
TEST_F(OverviewRows, TriggerCellsFollowAChangeMadeBelowTheWindows)
{
    constexpr int c = 3;
    load(c);
    views->OverviewFillRow(c + 1);
    // The grid is found by object name and read through its model, so the test checks what the
    // view shows.
    auto *grid = views->overviewWindow().findChild<QTableView *>(QStringLiteral("Overview"));
    ASSERT_NE(grid, nullptr);
    const auto shown = [grid](int row, int column) {
        return grid->model()->index(row, column).data().toString();
    };
    TriggerTables &t = globals().triggers;
    settingsStore().setText(SettingKey::Port1Direction, QStringLiteral("IN"));
    settingsStore().setText(SettingKey::Port2Direction, QStringLiteral("OUT"));
    struct Case
    {
        const char *what;
        std::function<void()> change;
        int row, column;
        const char *text;
    };
    // The cases run in order and build on each other. Each one changes the trigger tables
    // directly, then calls the trigger side's own refresh (midiTableShown, showOverviewMidiCell or
    // GPIOShowLinesInOverview), never a views method.
    const Case cases[] = {
        {"MIDI in note", [&] { t.MidiInEnabled[c] = true, t.MidiInNote[c] = 70,
                                  t.MidiInChannel[c] = 2, midiTableShown(); },
         c, OverviewColMIDIInNote, " 70 = N (2)"},
        {"MIDI out off", [&] { t.MidiOutEnabled[c] = false, showOverviewMidiCell(c, false); },
         c, OverviewColMIDIOutNote, "n.a."},
        {"an unloaded row's MIDI", [&] { t.MidiInEnabled[c + 1] = true, midiTableShown(); },
         c + 1, OverviewColMIDIInNote, ""},
        {"GPI line", [&] { t.LineFunctionNo[4] = c + 1, GPIOShowLinesInOverview(); },
         c, OverviewColGPILine, " 4"},
        {"GPO lines", [&] { t.LineFunctionNo[9] = t.LineFunctionNo[16] = c + 1,
                               GPIOShowLinesInOverview(); },
         c, OverviewColGPOLine, " 9 16"},
        {"a line moved away", [&] { t.LineFunctionNo[4] = c + 2, GPIOShowLinesInOverview(); },
         c + 1, OverviewColGPILine, " 4"},
    };
    for (const Case &k : cases) {
        k.change();
        EXPECT_EQ(shown(k.row, k.column), QLatin1String(k.text)) << k.what;
    }
    EXPECT_EQ(shown(c, OverviewColGPILine), "");
}

TEST_F(OverviewRows, FillingAnUnloadedChannelChangesNothing)
{
    constexpr int c = 6;
    // The cell is written first, so the test can see that filling an unloaded row leaves it
    // untouched.
    views->setOverviewCell(c, OverviewColInfo, QStringLiteral("kept"));
    views->OverviewFillRow(c + 1);
    EXPECT_EQ(cell(c, OverviewColInfo), "kept");
    for (int column : {OverviewColSound, OverviewColPlayButton, OverviewColEndOffset})
        EXPECT_EQ(cell(c, column), "");
    // Picture None means no button picture at all, unlike the Released picture of a filled row.
    EXPECT_EQ(views->overviewModel().picture(c, OverviewColPlayButton),
              OverviewModel::Picture::None);
    EXPECT_TRUE(captions.captions.isEmpty());
}

TEST_F(OverviewRows, DisableBlanksTheRowAndKeepsTheChannelColour)
{
    constexpr int c = 0;
    load(c);
    channelModel().ChannelStartOffset[c] = kRate;
    views->OverviewFillRow(c + 1);
    // Play state 1 paints the row's vertical header green.
    views->playStatePainted(c, 1, Qt::green);

    // Disabling blanks the texts, button pictures and bar, but leaves the header colour set by
    // playStatePainted.
    views->OverviewDisableRow(c + 1);

    OverviewModel &m = views->overviewModel();
    for (int column = 0; column < kOverviewColumns; ++column)
        EXPECT_EQ(cell(c, column), "") << column;
    for (int column = OverviewColPlayButton; column <= OverviewColForwardButton; ++column)
        EXPECT_EQ(m.picture(c, column), OverviewModel::Picture::None);
    EXPECT_EQ(m.flood(c, OverviewColSound), 0);
    EXPECT_EQ(m.headerData(c, Qt::Vertical, Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));

    // Stopped is the column's own colour, whatever colour the painter passes.
    views->playStatePainted(c, 2, Qt::red);
    // State 2 clears the header colour whatever colour is passed, so BackgroundRole returns no
    // value.
    EXPECT_FALSE(m.headerData(c, Qt::Vertical, Qt::BackgroundRole).isValid());
}

// The row follows the show's changes of a channel: its sound, its start offset (the times
// from the offset with the countdown on) and its volume and varispeed; a channel without a
// sound keeps its row blank.
TEST_F(OverviewRows, RowFollowsTheChannelsSoundOffsetAndSettings)
{
    constexpr int c = 6, empty = 7;
    load(c);
    SoundChange loaded;
    loaded.row = 0;
    emit showEvents().soundChanged(c, loaded);
    EXPECT_EQ(cell(c, OverviewColSound), "Thunder");
    EXPECT_EQ(cell(c, OverviewColDuration), "00:00:02");

    // With countdown on, the times count from the start offset. kRate / 2 is half a second, so the
    // start offset reads 00:00:00, the remaining 1.5 seconds read 00:00:01 and the bar stands at
    // 25, half a second out of two.
    settingsStore().setFlag(SettingKey::CountDown, true);
    channelModel().ChannelStartOffset[c] = kRate / 2;
    emit showEvents().startOffsetChanged(c, kRate / 2);
    EXPECT_EQ(cell(c, OverviewColStartOffset), "00:00:00");
    EXPECT_EQ(cell(c, OverviewColDuration), "00:00:01");
    EXPECT_EQ(views->overviewModel().flood(c, OverviewColSound), 25);

    lmaEngine().ChannelAudio[c].Volume = 80;
    lmaEngine().ChannelAudio[c].VariSpeed = -12;
    lmaEngine().ChannelAudio[empty].Volume = 80;
    // Channel 7 has no sound loaded, so the same events leave its row blank.
    for (int ch : {c, empty}) {
        emit showEvents().soundSettingChanged(ch, SoundSetting::Volume);
        emit showEvents().soundSettingChanged(ch, SoundSetting::VariSpeed);
        emit showEvents().startOffsetChanged(ch, 0);
    }
    // Volume 80 reads -20dB, that is 80 minus 100.
    EXPECT_EQ(cell(c, OverviewColVolume), "-20dB");
    EXPECT_EQ(cell(c, OverviewColVariSpeed), "-12%");
    for (int column : {OverviewColVolume, OverviewColVariSpeed, OverviewColStartOffset})
        EXPECT_EQ(cell(empty, column), "") << column;

    SoundChange emptied;
    emptied.result = SoundChange::Emptied;
    // An emptied list clears the sound name and drops the bar to 0.
    emit showEvents().soundChanged(c, emptied);
    EXPECT_EQ(cell(c, OverviewColSound), "");
    EXPECT_EQ(views->overviewModel().flood(c, OverviewColSound), 0);
}

TEST_F(ViewsTest, WritesOutsideTheGridDoNothingAndBarsStayInTheirCell)
{
    OverviewModel &m = views->overviewModel();
    // Progress is clamped to the range 0 to 100: 140 gives 100, and -5 gives 0.
    views->setOverviewProgress(3, 140);
    EXPECT_EQ(m.flood(3, OverviewColSound), 100);
    views->setOverviewProgress(3, -5);
    EXPECT_EQ(m.flood(3, OverviewColSound), 0);
    // Bad addresses from a caller leave every cell as it was.
    const std::pair<int, int> outside[] = {{-1, 0}, {32, 0}, {0, -1}, {0, 30}};
    for (const auto &[channel, column] : outside) {
        views->setOverviewCell(channel, column, QStringLiteral("x"));
        views->setOverviewProgress(channel, 50);
    }
    // Fill and disable count rows from 1, so rows 0 and 33 are outside as well.
    views->OverviewFillRow(0);
    views->OverviewDisableRow(33);
    // Only texts are checked here; the progress writes set bars and leave every text empty.
    for (int r = 0; r < overview::kRows; ++r) {
        for (int k = 0; k < kOverviewColumns; ++k)
            ASSERT_EQ(m.text(r, k), "") << r << " " << k;
    }
}

TEST_F(ViewsTest, FlashRestoresACustomColourAndLeavesTheCellSelected)
{
    OVForm &form = views->overviewWindow();
    form.ResetOverviewColumns();
    form.show();
    OverviewModel &m = views->overviewModel();
    const QColor custom(10, 200, 30);
    // CellFlashSingle takes a grid column and a row counted from 1, so (col, 5) reaches model row
    // 4, the cell coloured here.
    m.setBackground(4, OverviewColLoop, custom);
    const int col = int(overviewLayoutState().OverviewCol[OverviewColLoop]);

    // The cell turns white while the flash shows.
    QColor during;
    // Records the background at the first dataChanged, which is the flash's white; once during is
    // set, later signals are ignored.
    QObject::connect(&m, &QAbstractItemModel::dataChanged, &m, [&] {
        if (!during.isValid())
            during = m.background(4, OverviewColLoop);
    });
    form.CellFlashSingle(col, 5);

    EXPECT_EQ(during, QColor(Qt::white));
    // After the flash the custom colour is back, and the cell is both selected and current.
    EXPECT_EQ(m.background(4, OverviewColLoop), custom);
    const QModelIndex at = m.index(4, OverviewColLoop);
    EXPECT_TRUE(form.grid()->selectionModel()->isSelected(at));
    EXPECT_EQ(form.grid()->currentIndex(), at);
}

TEST_F(ViewsTest, ButtonCellsTakeThePressedAndReleasedPictureByGridAddress)
{
    OVForm &form = views->overviewWindow();
    form.ResetOverviewColumns();
    form.show();
    OverviewModel &m = views->overviewModel();
    const int stop = int(overviewLayoutState().OverviewCol[OverviewColStopButton]);
    // The stop button is addressed by its grid position, and grid row 4 is model row 3.
    form.CellBackgroundPressed(stop, 4);
    EXPECT_EQ(m.picture(3, OverviewColStopButton), OverviewModel::Picture::Pressed);
    form.CellBackgroundReleased(stop, 4);
    EXPECT_EQ(m.picture(3, OverviewColStopButton), OverviewModel::Picture::Released);
    // Column 0, row 0 and addresses beyond the grid are no cells of a channel.
    const std::pair<int, int> outside[] = {{0, 4}, {31, 4}, {stop, 0}, {stop, 33}};
    for (const auto &[col, row] : outside) {
        form.CellBackgroundPressed(col, row);
        form.CellFlashSingle(col, row);
    }
    // Only the stop cell that was pressed and then released carries a picture, and no flash left a
    // background colour.
    for (int r = 0; r < overview::kRows; ++r) {
        for (int k = 0; k < kOverviewColumns; ++k) {
            const bool touched = r == 3 && k == OverviewColStopButton;
            EXPECT_EQ(m.picture(r, k),
                      touched ? OverviewModel::Picture::Released : OverviewModel::Picture::None);
            EXPECT_FALSE(m.background(r, k).isValid());
        }
    }
}

TEST_F(ViewsTest, ALongerSoundNameWidensTheSoundColumnAtOnce)
{
    OVForm &form = views->overviewWindow();
    form.ResetOverviewColumns();
    QHeaderView *top = form.grid()->horizontalHeader();
    // The smallest allowed width is 700 / 15 rounded up: (700 + 14) / 15 = 47.
    const int minimum = (700 + 14) / 15;
    for (int k = 0; k < kOverviewColumns; ++k)
        EXPECT_GE(top->sectionSize(k), minimum) << k;

    const int before = top->sectionSize(OverviewColSound);
    // With autosizing on, the column widens to the longest text as soon as it is written.
    views->setOverviewCell(7, OverviewColSound,
                           QStringLiteral("A very long name of a sound for the second act"));
    const int wide = top->sectionSize(OverviewColSound);
    EXPECT_GT(wide, before);
    // Back to a short name: the column fits it again, never below the minimum.
    views->setOverviewCell(7, OverviewColSound, QStringLiteral("a"));
    EXPECT_LT(top->sectionSize(OverviewColSound), wide);
    EXPECT_GE(top->sectionSize(OverviewColSound), minimum);

    // While the grid does not redraw, the column is fitted when redrawing comes back.
    views->setOverviewRedraw(false);
    views->setOverviewCell(9, OverviewColSound,
                           QStringLiteral("Another very long name of a sound for the finale"));
    EXPECT_LT(top->sectionSize(OverviewColSound), wide);
    views->setOverviewRedraw(true);
    // Once redrawing is back, the column fits the finale name, which is longer than the second-act
    // name.
    EXPECT_GT(top->sectionSize(OverviewColSound), wide);

    // A recall empties the grid and refills it unseen: the columns do not shrink in between,
    // and fit the new texts once it redraws.
    const int full = top->sectionSize(OverviewColSound);
    views->OverviewClearCells();
    EXPECT_EQ(top->sectionSize(OverviewColSound), full);
    views->setOverviewRedraw(false);
    views->setOverviewCell(9, OverviewColSound, QStringLiteral("Rain"));
    EXPECT_EQ(top->sectionSize(OverviewColSound), full);
    views->setOverviewRedraw(true);
    // After the redraw the column fits "Rain" and comes out narrower than wide.
    EXPECT_LT(top->sectionSize(OverviewColSound), wide);

    // With autosizing off the operator's widths stay.
    form.setAutoSizeColumns(false);
    const int kept = top->sectionSize(OverviewColSound);
    views->setOverviewCell(9, OverviewColSound, QStringLiteral("b"));
    EXPECT_EQ(top->sectionSize(OverviewColSound), kept);
    // With autosizing off, the section stays Interactive, so its width is left to the operator.
    EXPECT_EQ(top->sectionResizeMode(OverviewColSound), QHeaderView::Interactive);
}

TEST_F(ViewsTest, OverviewButtonShowsTheWindowAndTheCurrentRowFollowsTheChannel)
{
    OVForm &form = views->overviewWindow();
    EXPECT_FALSE(form.isVisible());
    views->showOverview();
    EXPECT_TRUE(form.isVisible());
    // The row is counted from 0, as in the model, and becomes current and selected as a whole row.
    views->setOverviewCurrentRow(11);
    EXPECT_EQ(form.grid()->currentIndex().row(), 11);
    EXPECT_TRUE(form.grid()->selectionModel()->isRowSelected(11, {}));
    // Closing hides the window; it keeps its contents for the next show.
    views->setOverviewCell(0, OverviewColInfo, QStringLiteral("Intro"));
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(views->overviewModel().text(0, OverviewColInfo), "Intro");
    // The status texts land in the labels Panels_1 and Panels_2 even while the window is closed.
    views->setOverviewPlaylistStatus(QStringLiteral("Playlist: Act 1"));
    views->setOverviewPresetStatus(QStringLiteral("Preset: 3"));
    EXPECT_EQ(form.findChild<QLabel *>("Panels_1")->text(), "Playlist: Act 1");
    EXPECT_EQ(form.findChild<QLabel *>("Panels_2")->text(), "Preset: 3");
}

TEST_F(ViewsTest, BarsTakeThePlayColourWheneverTheSettingsChangeIt)
{
    auto *delegate =
        dynamic_cast<OverviewDelegate *>(views->overviewWindow().grid()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // The delegate draws bars in the ButtonColorPlayNew colour and picks up a new colour set in
    // the settings store.
    EXPECT_EQ(delegate->floodColour(), settingsStore().colour(SettingKey::ButtonColorPlayNew));
    settingsStore().setColour(SettingKey::ButtonColorPlayNew, QColor(200, 10, 10));
    EXPECT_EQ(delegate->floodColour(), QColor(200, 10, 10));
}
