/*
 * Exercises the sound list's menu entries on the main window: copy, cut, paste before and after,
 * remove, remove all, multiple selection and start offset removal, plus the channel tab menu's
 * removal of a whole page. The fixture installs logging views and triggers seams and an LD-1
 * recorder, all writing into one shared CallLog. The views and LD-1 recorders follow ShowEvents
 * signals and are never called directly. Tests clear log.calls just before the action under test,
 * then look for entries such as "disable 4" or "GPO 7 0". Helpers read back the model's rows, the
 * shown widget rows, the loaded file and the selection.
 */
#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "PanelWrites.h"
#include "audio/StartOffsets.h"
#include "core/ShowEvents.h"
#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"
#include "language/LanguageLayer.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr2/EA408Display.h"
#include "presets/SoundListCommands.h"

#include <QAction>
#include <QPushButton>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Every call the channel reset makes on the views, the panels and the outputs, in order.
struct CallLog
{
    // Entries stay in the order they were recorded, so a test can check either that an entry is
    // present or the whole filtered sequence.
    QStringList calls;
    void add(const QString &call) { calls << call; }
};

// Overrides nothing shown here; it records only through the soundChanged signal that it connects
// in its constructor.
class LoggingViews final : public ViewsSeam
{
public:
    explicit LoggingViews(CallLog &log) : m_log(log)
    {
        // What the views show of an emptied channel: its touch button, its overview row and
        // its script reader row.
        QObject::connect(&showEvents(), &ShowEvents::soundChanged, &m_following,
                         [this](int c, const SoundChange &change) {
                             // Only changes that empty a channel are logged; loading or switching
                             // a sound adds nothing.
                             if (change.result != SoundChange::Emptied)
                                 return;
                             m_log.add(QStringLiteral("touch %1").arg(c));
                             // The disable entry uses the one-based channel number, while touch
                             // and reader use the zero-based index. For example, emptying channel
                             // 3 logs "touch 3", "disable 4" and "reader 3 ---".
                             m_log.add(QStringLiteral("disable %1").arg(c + 1));
                             // Reader rows are logged only for channels 0 to 7, so emptying a
                             // higher channel logs touch and disable only.
                             if (c < 8)
                                 m_log.add(QStringLiteral("reader %1 ---").arg(c));
                         });
    }

private:
    CallLog &m_log;
    QObject m_following;   // the connections to the show's changes, as long as the recorder
};

// The LD-1's redraw of a channel, among the other calls.
class LoggingDisplayPanel final
{
public:
    explicit LoggingDisplayPanel(CallLog &log) : m_log(log)
    {
        // Each rest position change is logged with its channel index; the offset removal test
        // expects this entry last.
        QObject::connect(&showEvents(), &ShowEvents::restPositionChanged, &m_following,
                         [this](int c) { m_log.add(QStringLiteral("LD1 channel %1").arg(c)); });
    }

private:
    CallLog &m_log;
    QObject m_following;   // the connections to the show's changes, as long as the recorder
};

// Records output state changes and MIDI note offs. Stopping playing channel 6 is expected to log
// "GPO 7 0" and "note off 6".
class LoggingTriggers final : public TriggersSeam
{
public:
    explicit LoggingTriggers(CallLog &log) : m_log(log) {}
    void SetGPOByFunction(int function, int state) override
    {
        m_log.add(QStringLiteral("GPO %1 %2").arg(function).arg(state));
    }
    void MidiOutNoteOff(int c) override { m_log.add(QStringLiteral("note off %1").arg(c)); }

private:
    CallLog &m_log;
};

class SoundListEditing : public MainRoad
{
protected:
    // The base fixture is set up first. Both panel displays are reset and the clipboard is emptied
    // so nothing pasted carries over from an earlier test. The LR-1 display is marked online, and
    // the recorders are installed last.
    void SetUp() override
    {
        MainRoad::SetUp();
        lr1::resetEA9710Display();
        lr2::resetEA408Display();
        soundClipboard() = SoundClipboard{};
        lr1::EA9710Display().EA9710Online = true;
        seams().install(&views);
        seams().install(&triggers);
    }
    // The seams are uninstalled before the base teardown, so nothing calls the fixture's recorders
    // during or after it. The typed nullptr casts pick the matching install overload.
    void TearDown() override
    {
        seams().install(static_cast<ViewsSeam *>(nullptr));
        seams().install(static_cast<TriggersSeam *>(nullptr));
        MainRoad::TearDown();
    }

    // Sounds named after their rows, in the channel's list; the first one picked.
    QStringList fill(int c, const QStringList &names)
    {
        QStringList paths;
        for (const QString &name : names)
            paths << sound(name + QStringLiteral(".wav"));
        setRows(c, paths);
        // Clicking row 0 makes the first sound current and loads it into the channel.
        clickRow(c, 0);
        return paths;
    }
    // Finds the named entry by object name under the sound list menu and reads its check mark.
    bool checked(const char *entry) const
    {
        return form->findChild<QMenu *>("mnuSoundList")
            ->findChild<QAction *>(QLatin1String(entry))
            ->isChecked();
    }
    // Rows as the channel model holds them; shown() reads the list widget instead, so tests can
    // check that the widget follows the model.
    QStringList names(int c) const
    {
        QStringList out;
        for (const SoundRow &r : channelModel().lstSoundlist[c].rows)
            out << r.name;
        return out;
    }
    QStringList shown(int c) const
    {
        QStringList out;
        QListWidget *list = form->panel(c).lstSoundlist;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // ListIndex is -1 when the list has no current row.
    int current(int c) const { return channelModel().lstSoundlist[c].ListIndex; }
    QString loaded(int c) const { return lmaEngine().ChannelAudio[c].FileName; }
    QString loadedName(int c) const { return SoundNameFromPath(loaded(c)); }
    // Multiple selection is on exactly when the list widget is in ExtendedSelection mode.
    bool multi(int c) const
    {
        return form->panel(c).lstSoundlist->selectionMode()
               == QAbstractItemView::ExtendedSelection;
    }
    QList<int> selectedRows(int c) const
    {
        QList<int> rows;
        for (const QModelIndex &i :
             form->panel(c).lstSoundlist->selectionModel()->selectedIndexes())
            rows << i.row();
        // Sorted so the comparison does not depend on the order in which rows were selected.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Presses and releases the play button with button 1. A failed ASSERT here ends only this
    // helper, not the calling test.
    void play(int c)
    {
        form->cmdPlay_MouseDown(c, 1);
        form->cmdPlay_MouseUp(c, 1);
        ASSERT_TRUE(LMA__Channel_IsPlaying(c));
    }

    // Declared before the recorders because each holds a reference to it, and members are
    // initialised in declaration order.
    CallLog log;
    LoggingViews views{log};
    LoggingDisplayPanel displayPanel{log};
    LoggingTriggers triggers{log};
};

TEST_F(SoundListEditing, ASingleCopyPastedAfterCarriesItsOffsetOnlyWhenTheOptionSaysSo)
{
    // The third case turns multiple selection on after a single copy. The copied offset must then
    // not reach the paste, so the expected offset is 0.
    struct Case
    {
        const char *name;
        bool multiple;
        bool withOffsets;
        std::int32_t offset;   // the offset the pasted sound gets
    } const cases[] = {
        {"single copy, option on", false, true, 4410},
        {"single copy, option off", false, false, 0},
        {"one row in multiple selection", true, true, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Both channels are emptied on each pass so fill starts from fresh lists.
        for (int c : {0, 1})
            form->RemoveSoundsFromList(c);
        settingsStore().setFlag(SettingKey::CopySoundsWithOffsets, k.withOffsets);
        fill(0, {"a", "b"});
        // Row 1 ("b") becomes current, so the 4410 offset belongs to b.
        clickRow(0, 1);
        SetStartOffset(0, 4410);
        ASSERT_EQ(channelModel().ChannelStartOffset[0], 4410);
        if (k.multiple) {
            // An earlier single copy leaves its offset in the clipboard.
            soundListMenu(0, "mnuSoundListCopy");
            soundListMenu(0, "mnuSoundListMultiSelect");
        }
        soundListMenu(0, "mnuSoundListCopy");

        fill(1, {"x", "y"});
        // Pasting after the current row 0 ("x") puts "b" at index 1. That row becomes current and
        // its sound loads.
        soundListMenu(1, "mnuSoundListInsertAfter");
        EXPECT_EQ(names(1), QStringList({"x", "b", "y"}));
        EXPECT_EQ(current(1), 1);
        EXPECT_EQ(loadedName(1), "b");
        EXPECT_TRUE(channelModel().ChannelLoaded[1]);
        EXPECT_EQ(channelModel().ChannelStartOffset[1], k.offset);
        // The offset marker is visible exactly when the pasted sound has a positive offset.
        EXPECT_EQ(!form->panel(1).shpStartOffset->isHidden(), k.offset > 0);
        // The copied channel keeps its rows.
        EXPECT_EQ(names(0), QStringList({"a", "b"}));
    }
}

TEST_F(SoundListEditing, SelectedRowsPasteBeforeInTheirOrderAndTheLastOneLoads)
{
    fill(0, {"a", "b", "c", "d"});
    soundListMenu(0, "mnuSoundListMultiSelect");
    // Row 0 is already current from fill, so the two control clicks leave rows 0, 2 and 3
    // selected.
    clickRow(0, 2, Qt::ControlModifier);
    clickRow(0, 3, Qt::ControlModifier);
    ASSERT_EQ(selectedRows(0), QList<int>({0, 2, 3}));
    soundListMenu(0, "mnuSoundListCopy");
    // The clipboard holds the names in row order, not click order.
    EXPECT_EQ(soundClipboard().SoundClipboardNames, QStringList({"a", "c", "d"}));
    // The first copied row is current and the only one selected.
    EXPECT_EQ(current(0), 0);
    EXPECT_EQ(selectedRows(0), QList<int>({0}));
    EXPECT_EQ(loadedName(0), "a");

    fill(1, {"x", "y", "z"});
    clickRow(1, 1);
    // Pasting before row 1 ("y") puts a, c and d at indices 1 to 3. The last pasted row, "d" at
    // index 3, becomes current in both the model and the widget.
    soundListMenu(1, "mnuSoundListInsertBefore");
    EXPECT_EQ(names(1), QStringList({"x", "a", "c", "d", "y", "z"}));
    EXPECT_EQ(shown(1), names(1));
    EXPECT_EQ(current(1), 3);
    EXPECT_EQ(form->panel(1).lstSoundlist->currentRow(), 3);
    EXPECT_EQ(loadedName(1), "d");

    // The clipboard is still there for another channel.
    soundListMenu(2, "mnuSoundListInsertAfter");
    EXPECT_EQ(names(2), QStringList({"a", "c", "d"}));
    EXPECT_EQ(current(2), 2);
    EXPECT_EQ(loadedName(2), "d");
}

TEST_F(SoundListEditing, PasteBeforeTheFirstRowOrWithoutACurrentRowGoesToTheTop)
{
    fill(0, {"n"});
    soundListMenu(0, "mnuSoundListCopy");
    // Row 0 is the current row left by fill; -1 means the list has no current row.
    for (int row : {0, -1}) {
        SCOPED_TRACE(row);
        form->RemoveSoundsFromList(1);
        fill(1, {"a", "b"});
        if (row < 0) {
            // The index is cleared directly in the model, then soundListChanged refreshes the
            // widget from it.
            channelModel().lstSoundlist[1].ListIndex = -1;
            form->soundListChanged(1);
        }
        soundListMenu(1, "mnuSoundListInsertBefore");
        EXPECT_EQ(names(1), QStringList({"n", "a", "b"}));
        EXPECT_EQ(current(1), 0);
        EXPECT_EQ(loadedName(1), "n");
    }
}

TEST_F(SoundListEditing, CutTakesTheRowAndTheRowAboveOrBelowLoads)
{
    struct Case
    {
        int row;
        QStringList left;
        int current;
    } const cases[] = {
        {2, {"a", "b"}, 1},   // the last row: the one above
        {0, {"b", "c"}, 0},   // another row: the one that followed
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.row);
        form->RemoveSoundsFromList(4);
        fill(4, {"a", "b", "c"});
        clickRow(4, k.row);
        soundListMenu(4, "mnuSoundListCut");
        EXPECT_EQ(names(4), k.left);
        EXPECT_EQ(current(4), k.current);
        // The new current row's sound is the one loaded, and the channel stays loaded.
        EXPECT_EQ(loadedName(4), k.left[k.current]);
        EXPECT_TRUE(channelModel().ChannelLoaded[4]);
        // A single cut replaces the clipboard with just the cut sound.
        EXPECT_EQ(soundClipboard().SoundClipboardNames.size(), 1);
    }
    // Cut in multiple selection takes every selected row.
    form->RemoveSoundsFromList(4);
    fill(4, {"a", "b", "c", "d"});
    soundListMenu(4, "mnuSoundListMultiSelect");
    clickRow(4, 1, Qt::ControlModifier);
    clickRow(4, 3, Qt::ControlModifier);
    clickRow(4, 0, Qt::ControlModifier);   // deselects a
    soundListMenu(4, "mnuSoundListCut");
    EXPECT_EQ(soundClipboard().SoundClipboardNames, QStringList({"b", "d"}));
    EXPECT_EQ(names(4), QStringList({"a", "c"}));
    // With b and d gone from a, b, c, d, "c" moves into b's old index 1, and that row becomes
    // current.
    EXPECT_EQ(current(4), 1);
    EXPECT_EQ(loadedName(4), "c");
}

TEST_F(SoundListEditing, CuttingTheOnlyRowResetsTheChannelEverywhere)
{
    constexpr int c = 3;
    fill(c, {"a"});
    // An offset is set so the test can check that the reset clears it.
    SetStartOffset(c, 1000);
    // A stream exists before the cut, so the zero checked afterwards comes from the reset.
    ASSERT_NE(lmaEngine().ChannelStream[c], 0u);
    log.calls.clear();
    soundListMenu(c, "mnuSoundListCut");

    EXPECT_TRUE(names(c).isEmpty());
    EXPECT_EQ(form->panel(c).lstSoundlist->count(), 0);
    EXPECT_EQ(current(c), -1);
    EXPECT_EQ(lmaEngine().ChannelStream[c], 0u);
    EXPECT_EQ(loaded(c), "");
    EXPECT_FALSE(channelModel().ChannelLoaded[c]);
    EXPECT_EQ(form->panel(c).pnlPos->text(), "00:00:00");
    EXPECT_EQ(form->panel(c).pnlDuration->text(), "00:00:00");
    EXPECT_EQ(channelModel().ChannelStartOffset[c], 0);
    EXPECT_TRUE(form->panel(c).shpStartOffset->isHidden());
    // The views log carries the one-based "disable 4" and the zero-based touch and reader entries
    // for channel 3.
    EXPECT_TRUE(log.calls.contains("disable 4"));
    EXPECT_TRUE(log.calls.contains("touch 3"));
    EXPECT_TRUE(log.calls.contains("reader 3 ---"));
    // Cutting the last row still fills the clipboard.
    EXPECT_EQ(soundClipboard().SoundClipboardNames, QStringList({"a"}));
    // Playing the emptied channel does nothing.
    form->cmdPlay_MouseDown(c, 1);
    EXPECT_FALSE(LMA__Channel_IsPlaying(c));
}

TEST_F(SoundListEditing, PanelsShowAnEmptiedChannel)
{
    // Each case sets the communication mode, each panel's screen, the LR-1 hotkey cell, whether
    // the LD-1 is on and its screen, then empties one channel. calls lists the panel writes
    // expected, in order; an empty list means no panel writes at all. Channel numbers in the
    // writes are one-based, so channel 2 appears as 3 and channel 9 as 10.
    struct Case
    {
        const char *comMode;
        int lr1Screen;
        int lr2Screen;
        int hotkeyCell;
        bool ld1;
        int ld1Screen;
        int hoursWidth;
        int channel;
        QStringList calls;
    } const cases[] = {
        {"LR-1", 1, 0, 0, false, 0, 0, 2, {"LR1 name [] 3", "LR1 time [     ] 3"}},
        {"LR-1", 7, 0, 5, false, 0, 0, 2, {"LR1 hotkey [] 3", "LR1 frame [on] 5"}},
        {"LR-1", 2, 0, 0, false, 0, 0, 2, {}},
        {"LR-2", 0, 1, 0, false, 0, 0, 2, {"LR2 name [] 3", "LR2 time [     ] 3"}},
        {"LR-2", 0, 9, 0, false, 0, 0, 2, {}},
        {"LR-2", 0, 1, 0, false, 0, 0, 9, {}},
        {"User", 0, 0, 0, true, 1, 0, 9, {"LD1 flags [?] 10 0", "LD1 time [--:--] 10"}},
        {"User", 0, 0, 0, true, 1, 3, 9, {"LD1 flags [?] 10 0", "LD1 time [--:--:--] 10"}},
        {"User", 0, 0, 0, true, 3, 0, 9, {"LD1 selection 9 0"}},
        {"User", 0, 0, 0, false, 1, 0, 9, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2/%3 LD-1 %4 channel %5")
                         .arg(k.comMode)
                         .arg(k.lr1Screen)
                         .arg(k.lr2Screen)
                         .arg(k.ld1Screen)
                         .arg(k.channel)
                         .toStdString());
        globals().ComMode = k.comMode;
        lr1::EA9710Display().EA9710Screen = k.lr1Screen;
        lr2::EA408Display().EA408Screen = k.lr2Screen;
        globals().DM500Screen = k.ld1Screen;
        lr1::EA9710Display().EA9710HotkeyCell = k.hotkeyCell;
        // An hours width of 3 selects time format 2, which the expected LD-1 time shows as
        // "--:--:--"; otherwise format 1 gives "--:--".
        settingsStore().setNumber(SettingKey::DM500TimeFormat, k.hoursWidth == 3 ? 2 : 1);
        settingsStore().setFlag(SettingKey::DM500Enabled, k.ld1);
        fill(k.channel, {"a"});
        PanelWrites panels;
        panels.ld1FirstChannel = 8; // the LD-1's bank holds channel 10
        // Runs the removal while recording the panel writes, then compares them with the case's
        // list.
        panels.expect([&] { form->RemoveSoundsFromList(k.channel); }, k.calls);
    }
}

// Taking the sound of a playing channel away stops it as a change of sound does: the list
// does not jump on, nothing starts by itself, and the outputs and the play colour go off.
TEST_F(SoundListEditing, TakingAPlayingSoundAwayStopsTheChannelCleanly)
{
    struct Case
    {
        const char *entry;
        QStringList left;
    } const cases[] = {
        {"mnuSoundListRemove", {"b", "c"}},
        {"mnuSoundListCut", {"b", "c"}},
        {"mnuSoundListRemoveAll", {}},
    };
    constexpr int c = 6;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.entry);
        form->RemoveSoundsFromList(c);
        fill(c, {"a", "b", "c"});
        // Jump and autostart are both turned on so the test can check that removal neither moves
        // to another row nor starts one.
        setPlayMode(c, PlayMode::Jump, true);
        setPlayMode(c, PlayMode::Autostart, true);
        play(c);
        log.calls.clear();
        soundListMenu(c, k.entry);
        EXPECT_FALSE(LMA__Channel_IsPlaying(c));
        // The measured output level is zero, so the removed sound is silent.
        EXPECT_EQ(loudness(4096), 0.0f);
        EXPECT_EQ(names(c), k.left);
        // After removing or cutting row 0, "b" moves up to row 0 and is current. After remove all,
        // no row is current.
        EXPECT_EQ(current(c), k.left.isEmpty() ? -1 : 0);
        if (!k.left.isEmpty()) {
            EXPECT_EQ(loadedName(c), "b");
        }
        // The output state change uses the one-based channel number, while the note off uses the
        // zero-based index.
        EXPECT_TRUE(log.calls.contains(QStringLiteral("GPO %1 0").arg(c + 1)));
        EXPECT_TRUE(log.calls.contains(QStringLiteral("note off %1").arg(c)));
        EXPECT_EQ(form->playButtonColour(c),
                  settingsStore().colour(SettingKey::ButtonColorStopNew));
    }
}

TEST_F(SoundListEditing, RemoveTakesOnlyTheCurrentRowAndTheLastRowEmptiesTheChannel)
{
    constexpr int c = 2;
    fill(c, {"a", "b", "c"});
    soundListMenu(c, "mnuSoundListMultiSelect");
    // The control click also makes row 2 ("c") current, and the offset then lands on c.
    clickRow(c, 2, Qt::ControlModifier);
    SetStartOffset(c, 500);
    // Only the current row is removed, even though rows 0 and 2 are selected.
    soundListMenu(c, "mnuSoundListRemove");
    EXPECT_EQ(names(c), QStringList({"a", "b"}));
    EXPECT_EQ(current(c), 1);
    EXPECT_EQ(loadedName(c), "b");
    // The offset belonged to the removed row, so the newly current "b" has none.
    EXPECT_EQ(channelModel().ChannelStartOffset[c], 0);

    // Two more removals empty the list, and emptying it also ends multiple selection.
    soundListMenu(c, "mnuSoundListRemove");
    soundListMenu(c, "mnuSoundListRemove");
    EXPECT_TRUE(names(c).isEmpty());
    EXPECT_FALSE(channelModel().ChannelLoaded[c]);
    EXPECT_EQ(lmaEngine().ChannelStream[c], 0u);
    EXPECT_FALSE(multi(c));
    // On an empty list it only resets again.
    soundListMenu(c, "mnuSoundListRemove");
    EXPECT_TRUE(names(c).isEmpty());
}

TEST_F(SoundListEditing, RemoveAllSoundsFromThisPageEmptiesItsEightChannelsInOrder)
{
    // Channels 7 and 16 are filled too, one on each side of the page, to check that the page
    // removal stays inside it.
    for (int c = 7; c <= 16; ++c)
        fill(c, {QStringLiteral("s%1").arg(c)});
    // Tab index 1 holds channels 8 to 15.
    form->channelTabs()->setCurrentIndex(1);
    log.calls.clear();
    QTabBar *tabs = form->channelTabs()->tabBar();
    // A right press on the tab opens the tab menu.
    QTest::mousePress(tabs, Qt::RightButton, {}, tabs->tabRect(1).center());
    auto *tabMenu = form->findChild<QMenu *>("mnuMainTab");
    ASSERT_TRUE(tabMenu->isVisible());
    tabMenu->findChild<QAction *>("mnuRemoveSoundsFromPage")->trigger();
    // The menu is hidden so it does not stay open after the test.
    tabMenu->hide();

    QStringList disabled;
    // Only the disable entries are kept. They show channels 8 to 15 emptied in ascending order,
    // using one-based numbers.
    for (const QString &call : log.calls) {
        if (call.startsWith("disable"))
            disabled << call;
    }
    EXPECT_EQ(disabled, QStringList({"disable 9", "disable 10", "disable 11", "disable 12",
                                     "disable 13", "disable 14", "disable 15", "disable 16"}));
    for (int c = 8; c <= 15; ++c)
        EXPECT_TRUE(names(c).isEmpty()) << c;
    EXPECT_EQ(names(7), QStringList({"s7"}));
    EXPECT_EQ(names(16), QStringList({"s16"}));
}

TEST_F(SoundListEditing, ACopyFromAnEmptyListLeavesNothingToPaste)
{
    // The whole sequence runs once per language to check the translated message.
    for (const char *language : {"english", "deutsch"}) {
        SCOPED_TRACE(language);
        globals().Language = language;
        languageLayer().loadTranslation(QLatin1String(language));
        ui.messages.clear();
        fill(0, {"a"});
        soundListMenu(0, "mnuSoundListCopy");
        ASSERT_EQ(soundClipboard().SoundClipboardNames, QStringList({"a"}));
        // Copying from the empty channel 5 clears the clipboard, which is why the pastes below add
        // nothing.
        soundListMenu(5, "mnuSoundListCopy");
        EXPECT_EQ(current(5), -1);
        EXPECT_EQ(form->panel(5).lstSoundlist->count(), 0);
        fill(1, {"x"});
        soundListMenu(1, "mnuSoundListInsertAfter");
        soundListMenu(1, "mnuSoundListInsertBefore");
        EXPECT_EQ(names(1), QStringList({"x"}));
        // Each of the two failed pastes shows one message.
        ASSERT_EQ(ui.messages.size(), 2u);
        const bool english = QLatin1String(language) == QLatin1String("english");
        EXPECT_EQ(ui.messages[0].text, english
                                           ? QString("Clipboard empty - no sound to insert")
                                           : QString("Clipboard leer - Kein Sound zum Einfügen "
                                                     "vorhanden"));
        EXPECT_EQ(ui.messages[0].title, english ? "Error" : "Fehler");
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Exclamation);
        // Channels 0 and 1 are emptied so the next language pass starts from empty lists.
        form->RemoveSoundsFromList(0);
        form->RemoveSoundsFromList(1);
    }
    // English is restored for the tests that follow.
    languageLayer().loadTranslation(QStringLiteral("english"));
}

TEST_F(SoundListEditing, MultipleSelectionEndsWithTheArrowKeysTheAddButtonAndAnEmptiedList)
{
    constexpr int c = 1;
    fill(c, {"a", "b", "c"});
    controlsOwnKeys(*form);
    // The menu's check mark shows the list's mode when it opens.
    soundListMenu(c, "mnuSoundListMultiSelect");
    EXPECT_TRUE(multi(c));
    QListWidget *list = form->panel(c).lstSoundlist;
    // A right press on the list opens the sound list menu, whose check mark shows the current
    // mode.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_TRUE(checked("mnuSoundListMultiSelect"));
    // The menu is hidden before the next entry is triggered.
    form->findChild<QMenu *>("mnuSoundList")->hide();
    soundListMenu(c, "mnuSoundListMultiSelect");
    EXPECT_FALSE(multi(c));
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_FALSE(checked("mnuSoundListMultiSelect"));
    form->findChild<QMenu *>("mnuSoundList")->hide();

    soundListMenu(c, "mnuSoundListMultiSelect");
    clickRow(c, 2, Qt::ControlModifier);
    ASSERT_EQ(selectedRows(c), QList<int>({0, 2}));
    // Row 2 is current after the control click. The Up key moves to row 1, ends multiple selection
    // and leaves only row 1 selected.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_FALSE(multi(c));
    EXPECT_EQ(current(c), 1);
    EXPECT_EQ(selectedRows(c), QList<int>({1}));

    soundListMenu(c, "mnuSoundListMultiSelect");
    // Clicking the add button ends multiple selection even when its dialog is cancelled.
    QTest::mouseClick(form->panel(c).cmdAdd, Qt::LeftButton);   // the dialog is cancelled
    EXPECT_FALSE(multi(c));

    soundListMenu(c, "mnuSoundListMultiSelect");
    soundListMenu(c, "mnuSoundListRemoveAll");
    EXPECT_FALSE(multi(c));
}

TEST_F(SoundListEditing, RemoveStartOffsetActsOnlyOnAnOffset)
{
    constexpr int c = 4;
    settingsStore().setFlag(SettingKey::DM500Enabled, true);
    fill(c, {"a"});
    log.calls.clear();
    // A channel without an offset gets no calls at all from the entry.
    soundListMenu(c, "mnuRemoveStartOffset");
    EXPECT_TRUE(log.calls.isEmpty()) << log.calls.join(", ").toStdString();

    SetStartOffset(c, 2000);
    // Shows the offset marker for the channel; the assert checks it is visible before the removal.
    tellStartOffset(c);
    ASSERT_FALSE(form->panel(c).shpStartOffset->isHidden());
    log.calls.clear();
    soundListMenu(c, "mnuRemoveStartOffset");
    EXPECT_EQ(channelModel().ChannelStartOffset[c], 0);
    EXPECT_TRUE(form->panel(c).shpStartOffset->isHidden());
    // value() returns an empty string on an empty log, so a missing call fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(log.calls.value(log.calls.size() - 1), "LD1 channel 4");
}

} // namespace
