#pragma once

#include "ldpanel/ld1/Ld1Output.h"

class QObject;

#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>

// The LD-1 display panel: its port, the module state every panel screen shares, and the main
// screen (channel rows in six layouts, banks, the selection mark, the mode lines and the preset
// box). The screen number is globals().DM500Screen, where the preset recall writes it. Layout,
// time format, brightness and the enable box are read from the settings store each time.
// Every operation is a silent no-op where the panel cannot take it (port closed, clear-to-send
// low, a channel or place outside the grid, another screen shown). UI thread only.
namespace ld1 {

// A fixed line of a dialog: its place and its text (English source and the translation's
// disambiguation, "ld1::Panel" context).
struct DialogLine
{
    int col, row;
    struct
    {
        const char *source;
        const char *comment;
    } text;
};

class Panel
{
public:
    Output &output() { return m_out; }
    // The main window's second port; nullptr when the window is gone.
    void setPort(serial::Port *port) { m_out.setPort(port); }

    // ---- Port, start state and banner.
    // Opens the chosen port for the panel; a missing, busy or silent panel is told and the
    // panel switched off; any other failure goes to the general error report.
    void DM500OpenPort();
    void DM500ClosePort();
    void DM500ShowStartBanner();
    // The display mode of the layout, then the cursor off.
    void DM500InitDisplayMode();
    // Clears the screen and forgets the bars drawn.
    void DM500ClearScreen();

    // ---- Settings as the panel reads them.
    bool enabled() const;
    int layout() const;               // 0 to 5
    int DM500HoursWidth() const;      // 0 = mm:ss, 3 = hh:mm:ss

    // ---- Rows, times and banks.
    // "P3-" or "S2-" before the text when the channel (0 to 31) is in a play or stop group.
    static QString DM500GroupLetters(int index, const QString &text);
    // The channel's number and name field in the current layout and bank, with Bar characters
    // of the field reversed; a channel off the bank writes nothing.
    void DM500WriteRow(const QString &text, int channel, int bar);
    void DM500UpdateChannelFlags(const QString &text, int channel, int bar);
    void DM500WriteChannelTime(const QString &text, int channel);
    void DM500UpdatePlayState(int channel, bool highlight);
    void DM500BankStart(bool up);
    void DM500StepLayout();
    void DM500SelectLayout();

    // ---- The main screen.
    void DM500DrawMainScreen();
    // Clears and draws every channel of the visible bank in the current layout.
    void DM500DrawRows();
    void DM500DrawPresetList();
    void DM500FollowSelectedChannel(int channel, bool onlyIfHidden);
    void DM500ChangeBank(bool up);
    void DM500RedrawScreen(int screen);
    // The main screen again from the first bank (a new playlist).
    void DM500DrawMainScreenFromFirstChannel();
    // A preset recall: the first bank and the display mode at its start; the screen drawn
    // again with the selection mark at its end.
    void DM500RecallStarting();
    void DM500ShowChannelUnloaded(int index);
    void DM500RecallFinished();

    // ---- Selection mark, paused bars and mode lines.
    void DM500HighlightChannel(int channel);
    void DM500DrawSelectionCursor();
    void DM500DrawPlayStates();
    void DM500DrawModeLine(int channel);
    void DM500DrawChannelModes(int channel, int field);

    // ---- List screens (3 sound selection, 4 sounds from disk, 5 playlists from disk, 6
    // presets): the title on row 1, a line on row 2, six entries around the selection, which
    // always stands reversed on row 5. A partial draw (full false) rewrites the rows only.
    // Ld1Lists.cpp.
    void DM500ShowSoundSelection(int index, bool full);   // index 0 to 31
    void DM500DrawSoundDirectory(bool full);
    void DM500DrawPlaylistDirectory(bool full);
    void DM500ShowPresetSelection(bool full);
    // The panel text of a sound-list row: its name, or the file error text for a row whose
    // sound failed to load; empty for a row that does not exist.
    static QString DM500ShowFileError(int index, int row);
    // Plus or minus on screens 4, 5 and 6: the selection one on (no wrap), then the rows
    // again, also when it did not move. Screen 6 moves the preset list's selection without
    // recalling. Nothing on any other screen.
    void DM500StepListSelection(bool plus);
    // Screens 4 and 5: the files as the screen listed them and its selection.
    const QStringList &listedFiles() const { return m_files.names; }
    int listedFileIndex() const { return m_files.selected; }
    // The file chosen on screen 4 or 5: the listed folder joined with the selected listed name,
    // only while that name is a plain name of a regular file still in that folder; else empty.
    QString DM500ChosenFile() const;

    // ---- Channel option pages: 21 the modes and groups, 22 device, volume and pan with the
    // option cursor. Channels 1 to 32. Ld1OptionPages.cpp.
    void DM500DrawChannelOptionsPage1(int channel, bool full);
    void DM500DrawChannelOptionsPage2(int channel, bool full);
    void DM500DrawChannelOptionValues(int channel, int line);   // lines 1 to 9
    void DM500DrawOptionsVolumePan(int channel, int which);     // 1 device, 2 volume, 3 pan
    void DM500DrawOptionCursor();

    // ---- Live updates and the sound preview (screen 10). Ld1Live.cpp.
    // What the play timer, the colour timer and the pushed channel changes write is
    // coalesced per field (Output::live()); every other write goes out in order.
    // A channel (0 to 31) stopped, recalled or given another start offset: its time at rest,
    // its number reversed, its bar again.
    void DM500ChannelChanged(int index);
    // The bar from the play position; the row is rewritten only when its length changed.
    void DM500UpdateChannelBar(int channel);
    void DM500ResetChannelBar(int channel);
    // After a wind of a channel (0 to 31): its time and bar on the panel, then the main
    // window's and the overview's.
    void DM500ShowChannelTime(int index);
    // Once a second: the playing channels' times and bars, the preview's time on screen 10.
    void DM500PlayTimerTick();
    // Every half second from the colour timer: a playing channel's number flashes.
    void DM500FlashPlayState(int channel, bool highlight);
    void DM500ShowSoundPreview();
    QString DM500PreviewFile;
    bool DM500PreviewFromDisk = false;
    int DM500PreviewReturnScreen = 1;

    // ---- Dialog screens and the name editor. Ld1Dialogs.cpp.
    // The name alphabet's next (up) or previous character: blank, digits, letters and the
    // accented letters the panel holds, in Windows-1252 order, without wrap; a character the
    // code page lacks counts as "?".
    static QString DM500NextCharacter(const QString &character, bool up);
    void DM500EditChangeCharacter(bool up);
    void DM500EditDeleteCharacter();
    // The one reversed character of the editor: the one drawn before goes back to normal.
    void DM500DrawEditText(const QByteArray &text, int row, int col);
    // Left and right on the editor's screens; the cursor stops at columns 2 and 41.
    void DM500MoveEditCursor(bool right);
    void DM500ShowSavePlaylistAs();   // screen 11
    void DM500ShowRenamePreset();     // screen 13, only while the panel is on
    void DM500AskRemoveAll();         // 7, the screen to come back to kept
    void DM500AskRemovePreset();      // 8
    void DM500AskRemoveSound();       // 9
    void DM500AskOverwritePlaylist(); // 12
    // Screen 100; the loading messages wait 500 ms, the logging ones 750 ms, letting events run.
    void DM500ShowLoadingPreset();
    void DM500ShowLoadingSound();
    void DM500ShowSavingPlaylist();
    void DM500ShowLoggingOn();
    void DM500ShowLoggingOff();
    // ---- The panel's keys: navigation on every screen, Enter and Cancel. Ld1Keys.cpp.
    // Enter and Cancel do nothing while the panel is off; the callers test it for the others.
    void DM500KeyEnter();
    void DM500KeyCancel();
    void DM500KeyLeftRight(bool right);
    void DM500KeyUpDown(bool up);
    void DM500KeyPlusMinus(bool plus);

    QString DM500EditBuffer;          // always 40 characters while an editor is up
    int DM500EditPos = 1;             // 1 to 40
    int DM500EditCursorRow = 0;
    int DM500EditCursorCol = 0;
    QByteArray DM500EditCursorText;

    // Module state shared by every panel screen.
    int DM500LastScreen = 1;
    int DM500FirstChannel = 0;
    int DM500FirstVisibleChannel = 1;
    int DM500LastVisibleChannel = 8;
    std::array<int, 33> DM500LastBarLength{};
    int DM500CursorRow = 1;
    int DM500CursorCol = 3;
    int DM500OldCursorRow = 0;
    int DM500OldCursorCol = 0;
    int DM500OptionsChannel = 0;
    int DM500OptionRow = 3;
    int DM500OldOptionRow = 3;

private:
    // What screen 4 or 5 listed: the folder and pattern it put into the shared browser, the
    // names as read then, and its own selection among them.
    struct FileScreenList
    {
        int screen = 0;
        QString folder;
        QString pattern;
        QStringList names;
        int selected = -1;
    };
    struct ListPicture;
    void drawList(const ListPicture &picture, bool full);
    bool drawFileScreen(int screen, bool full);
    FileScreenList m_files;

    // Live writes go through the coalescing queue while one is set.
    class LiveScope
    {
    public:
        explicit LiveScope(bool &live) : m_flag(live), m_was(live) { live = true; }
        ~LiveScope() { m_flag = m_was; }
        LiveScope(const LiveScope &) = delete;
        LiveScope &operator=(const LiveScope &) = delete;

    private:
        bool &m_flag;
        bool m_was;
    };
    void channelChanged(int index);
    // The channel's time (elapsed or remaining) and its bar, as the panel's options ask.
    void writeChannelTimeAndBar(int index);
    void writePreviewTime();
    void showNameEditor(int screen, const QByteArray &title, const QString &name,
                        const QByteArray &enterHelp);
    void showQuestion(int screen, bool remember, std::initializer_list<DialogLine> lines);
    void showMessage(const QByteArray &text, int col, bool blink, bool displayMode);
    void showLogging(bool on);
    void mainScreenReturn();
    void bankReturn();
    void selectOnMainScreen(int channel, bool playStates);
    void stepChannelOnScreen(int screen, bool right);
    void stepOptionRow(int screen, bool up);
    void stepListOrValue(int screen, bool plus);
    void stepChannelOption(int index, bool plus);
    void enterOnListScreen(int screen);
    QString savePath() const;
    void savePlaylist(bool askBeforeOverwrite);
    void renamePreset();
    void cueAtPreview();
    bool m_live = false;

    bool onMainScreen() const;
    bool visible(int channel) const;
    void writeRow(const QString &text, int channel, int bar, bool padded, bool prefix);
    void writeTime(const QString &text, int channel);
    void drawChannel(int channel);
    QByteArray modeField(int channel, int field) const;
    void portError(const QString &text);

    Output m_out;
};

// The panel follows the show's changes (core/ShowEvents.h) while it is switched on; the
// connections live as long as context.
void followShowEvents(QObject *context, Panel &panel);

} // namespace ld1
