/*
 * Checks the ways sounds get into one channel's list: the file dialog in its insert modes, left
 * and right clicks on Add, dropped files, and the list's menu entries. Every test works on channel
 * kC. choose queues scripted dialog answers in ui.files, and a dialog with nothing queued is
 * cancelled. PreviewBrowser is installed as the media-tools seam, returns the files a test sets
 * and records the folder it was opened in. Helpers read the row names, the list model and the file
 * the engine holds for the channel, so a test can compare the list, the selection, the engine and
 * the widget together.
 */
#include "core/ChannelModel.h"
#include "core/seams/MediaToolsSeam.h"
#include "core/seams/TriggersSeam.h"
#include "support/MainRoadFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

// The one channel every test here adds sounds to.
constexpr int kC = 6;

// Preview browser that answers with the files a test gives it.
class PreviewBrowser final : public MediaToolsSeam
{
public:
    // Left empty, it acts as a browser closed without a choice.
    QStringList answer;
    QString openedIn;
    QStringList previewSoundFiles(const QString &startFolder) override
    {
        openedIn = startFolder;
        return answer;
    }
};

class SoundAdding : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        // The browser is a fixture member, so it is uninstalled in TearDown before the base
        // teardown and before the member is destroyed.
        seams().install(&browser);
    }
    void TearDown() override
    {
        seams().install(static_cast<MediaToolsSeam *>(nullptr));
        MainRoad::TearDown();
    }
    void choose(const QStringList &paths, int filterIndex = 1)
    {
        ui.files.push_back(ui::FileChoice{paths, filterIndex});
    }
    QStringList names() const
    {
        QStringList out;
        for (const SoundRow &r : list().rows)
            out << r.name;
        return out;
    }
    // Names are read from this model, not from the widget.
    const SoundList &list() const { return channelModel().lstSoundlist[kC]; }
    QString loaded() const { return lmaEngine().ChannelAudio[kC].FileName; }

    PreviewBrowser browser;
};

TEST_F(SoundAdding, OneFileGoesWhereTheModeSays)
{
    struct Case
    {
        int mode;
        int current;
        QStringList names;
        int selected;
    } const cases[] = {
        {1, 0, {"a", "b", "c", "new"}, 3},
        {2, 1, {"a", "new", "b", "c"}, 1},
        {3, 1, {"a", "b", "new", "c"}, 2},
        {3, 2, {"a", "b", "c", "new"}, 3},
        {4, 1, {"a", "b", "c"}, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.mode);
        resetChannelModel();
        setRows(kC, {sound("a.wav"), sound("b.wav"), sound("c.wav")});
        pick(kC, k.current);
        choose({sound("new.wav")});
        form->SoundLoadDialog(kC, k.mode);
        EXPECT_EQ(names(), k.names);
        EXPECT_EQ(list().ListIndex, k.selected);
        // The selected row is also the one the engine loads.
        EXPECT_EQ(loaded(), list().rows[k.selected].path);
        EXPECT_EQ(form->panel(kC).lstSoundlist->currentRow(), k.selected);
    }
}

// A default sound folder that is the root (a missing setting) or the program's own folder
// (the build folder) is where no sounds are kept: the dialog opens in the home folder.
TEST_F(SoundAdding, WithoutAFolderOfSoundsTheDialogOpensInTheHomeFolder)
{
    // The empty string is the case of a setting that was never written.
    for (const QString &folder : {QStringLiteral("/"), ProgramFolder(), QString()}) {
        SCOPED_TRACE(folder.toStdString());
        ui.fileDialogs.clear();
        globals().SoundFolder[0] = folder;
        form->SoundLoadDialog(kC, 1); // cancelled
        ASSERT_EQ(ui.fileDialogs.size(), 1u);
        EXPECT_EQ(ui.fileDialogs[0].folder, QDir::homePath());
    }
}

TEST_F(SoundAdding, TheDialogStartsInTheSoundFolderAndKeepsTheFilter)
{
    globals().SoundFolder[0] = dir.path();
    // A new window offers the first filter, all audio files.
    EXPECT_EQ(form->SoundDialogFilterIndex, 1);
    // A choice made with filter 4 leaves SoundDialogFilterIndex at 5, and the value set here was
    // 2.
    form->SoundDialogFilterIndex = 2;
    choose({sound("a.wav")}, 4);
    form->SoundLoadDialog(kC, 1);
    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_EQ(ui.prompts[0], "Open Soundfile(s)");
    EXPECT_EQ(form->SoundDialogFilterIndex, 5);
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].folder, dir.path());
    EXPECT_EQ(ui.fileDialogs[0].filters.value(0),
              "All audio files (*.wav *.aif *.aiff *.mp1 *.mp2 *.mp3 *.ogg *.wma)");
    EXPECT_EQ(ui.fileDialogs[0].filters.value(1), "All files (*.*)");

    // The next dialog, and the preview browser, open where the last sound came from.
    QDir(dir.path()).mkdir("Act 2");
    const QString other = sound("Act 2/b.wav");
    choose({other});
    form->SoundLoadDialog(kC, 1);
    // A cancelled dialog is still recorded, so index 2 is this third dialog.
    form->SoundLoadDialog(kC, 1); // cancelled
    ASSERT_EQ(ui.fileDialogs.size(), 3u);
    EXPECT_EQ(ui.fileDialogs[2].folder, dir.path() + "/Act 2");
    // Button 2 opens the preview browser, which starts in the folder the last sound came from.
    form->cmdAdd_MouseDown(kC, 2, 0, 0, 0);
    EXPECT_EQ(browser.openedIn, dir.path() + "/Act 2");
}

// A file whose name a playlist file cannot hold on one line is refused with a message.
TEST_F(SoundAdding, ANameWithALineBreakIsRefused)
{
    const QString odd = sound("rain\nstorm.wav");
    const QString good = sound("bell.wav");
    choose({odd, good});
    form->SoundLoadDialog(kC, 1);
    // The good file after the refused one is still added.
    EXPECT_EQ(names(), QStringList{"bell"});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains("contains a line break"))
        << ui.messages[0].text.toStdString();
}

TEST_F(SoundAdding, CancelChangesNothing)
{
    setRows(kC, {sound("a.wav")});
    pick(kC, 0);
    form->SoundLoadDialog(kC, 1);   // the scripted dialog is cancelled
    EXPECT_EQ(list().ListCount(), 1);
    EXPECT_EQ(list().ListIndex, 0);
}

TEST_F(SoundAdding, SeveralFilesAreAppendedWhateverTheModeAndTheLastLoads)
{
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        resetChannelModel();
        setRows(kC, {sound("a.wav"), sound("b.wav")});
        pick(kC, 0);
        choose({sound("x.wav"), file("y.WAV")});
        form->SoundLoadDialog(kC, mode);
        // ".wav" and ".mp3" are dropped from the shown names, but "y.WAV" keeps its upper-case
        // extension.
        EXPECT_EQ(names(), QStringList({"a", "b", "x", "y.WAV"}));
        // Index 3 is the last file added, whatever the mode.
        EXPECT_EQ(list().ListIndex, 3);
    }
}

TEST_F(SoundAdding, LeftButtonOpensTheDialogRightButtonThePreviewBrowser)
{
    globals().SoundFolder[0] = dir.path();
    choose({sound("a.wav")});
    form->cmdAdd_MouseDown(kC, 1);
    EXPECT_EQ(names(), QStringList({"a"}));
    EXPECT_EQ(globals().CurrentChannel, kC);
    EXPECT_TRUE(channelModel().ChannelLoaded[kC]);

    // The browser's answer is empty at this point, so nothing is added.
    form->cmdAdd_MouseDown(kC, 2);   // cancelled
    EXPECT_EQ(browser.openedIn, dir.path());
    EXPECT_EQ(list().ListCount(), 1);

    browser.answer = {sound("b.wav"), sound("c.mp3")};
    form->cmdAdd_MouseDown(kC, 2);
    EXPECT_EQ(names(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(list().ListIndex, 2);
    EXPECT_EQ(form->MenuChannel, kC);
}

TEST_F(SoundAdding, DroppedFilesGoAfterTheCurrentRowAndTheLastLoads)
{
    setRows(kC, {sound("a.wav"), sound("b.wav")});
    pick(kC, 0);
    const QString text = file("notes.txt");
    form->cmdAdd_OLEDragDrop(kC, {QUrl::fromLocalFile(sound("x.mp3")), QUrl::fromLocalFile(text)});
    // Starting from current row 0, x goes in at 1 and notes.txt at 2, which pushes b to 3. The
    // selection ends on the last dropped file.
    EXPECT_EQ(names(), QStringList({"a", "x", "notes.txt", "b"}));
    EXPECT_EQ(list().ListIndex, 2);
    // The text file is the one loaded, and it is no sound.
    EXPECT_FALSE(channelModel().ChannelLoaded[kC]);
}

TEST_F(SoundAdding, ADropIsTakenOnlyWhenItsFirstFileIsASound)
{
    setRows(kC, {sound("a.wav")});
    pick(kC, 0);
    // Rejected because the first URL is not a sound, even though the second one is.
    form->cmdAdd_OLEDragDrop(kC, {QUrl::fromLocalFile(file("notes.txt")),
                                  QUrl::fromLocalFile(sound("x.wav"))});
    EXPECT_EQ(list().ListCount(), 1);
}

TEST_F(SoundAdding, ADroppedRemoteEntryIsAMissingFile)
{
    setRows(kC, {sound("a.wav")});
    pick(kC, 0);
    form->cmdAdd_OLEDragDrop(kC, {QUrl("http://example.org/x.wav")});
    ASSERT_EQ(list().ListCount(), 2);
    EXPECT_TRUE(list().rows[1].missing);
    EXPECT_FALSE(channelModel().ChannelLoaded[kC]);
    // A stream handle of 0 means nothing was opened for the channel.
    EXPECT_EQ(lmaEngine().ChannelStream[kC], 0u);
}

TEST_F(SoundAdding, TheAddButtonTakesDroppedFiles)
{
    QPushButton *add = form->panel(kC).cmdAdd;
    EXPECT_TRUE(add->acceptDrops());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(sound("x.wav"))});
    // Real Qt enter and drop events are sent to the button to check its drop handling from end to
    // end.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(add, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(add, &drop);
    EXPECT_EQ(names(), QStringList({"x"}));
    EXPECT_TRUE(channelModel().ChannelLoaded[kC]);
}

} // namespace

namespace {

TEST_F(SoundAdding, TheMenuEntriesActOnTheListLastPressed)
{
    setRows(kC, {sound("a.wav"), sound("b.wav")});
    pick(kC, 0);
    // Pressing on the list records which channel the next menu entry acts on.
    form->lstSoundList_MouseDown(kC, 1);
    EXPECT_EQ(form->MenuChannel, kC);
    choose({sound("new.wav")});
    form->mnuSoundListInsertNewAfter_Click();
    choose({sound("first.wav")});
    form->mnuSoundListInsertNewBefore_Click();
    choose({sound("last.wav")});
    form->mnuSoundListAdd_Click();
    // Starting from a,b with current 0: after-insert gives a,new,b and selects 1, before-insert
    // gives a,first,new,b, and add appends last and selects 4.
    EXPECT_EQ(names(), QStringList({"a", "first", "new", "b", "last"}));
    EXPECT_EQ(list().ListIndex, 4);
}

} // namespace

TEST_F(SoundAdding, NoMidiTriggerReachesTheProgramWhileTheDialogIsOpen)
{
    // Reports MIDI input as open so the dialog path has to stop it and start it again.
    struct Midi final : TriggersSeam
    {
        QStringList calls;
        bool MidiInOpen() override { return true; }
        void MIDI_In_Stop() override { calls << "stop"; }
        void MIDI_In_Start() override { calls << "start"; }
    } midi;
    seams().install(&midi);
    form->cmdAdd_MouseDown(kC, 1); // the dialog is cancelled
    // The seam is cleared before the local object goes out of scope.
    seams().install(static_cast<TriggersSeam *>(nullptr));
    EXPECT_EQ(midi.calls, (QStringList{"stop", "start"}));
    EXPECT_EQ(ui.prompts.size(), 1u);
}
