#pragma once

#include "core/seams/ViewsSeam.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

class BlackScreen;
struct ChannelPosition;
class OVForm;
class OverviewModel;
class TextReader;
class TouchScreen1;
struct SoundChange;
enum class ChannelSetting;
enum class ChannelTrigger;

// The views' side of the seam: the overview grid's model and window, the script reader (and,
// as they are built, the other views). Installs itself while it lives. UI thread only.
class Views final : public QObject, public ViewsSeam
{
    Q_OBJECT

public:
    Views();
    ~Views() override;

    OverviewModel &overviewModel() { return *m_model; }
    OVForm &overviewWindow() { return *m_overview; }
    // Created on first use; it stays until the views go.
    TextReader &textReader();
    TouchScreen1 &touchScreen() { return *m_touch; }
    BlackScreen &blackScreen() { return *m_black; }

    void showOverview() override;
    void setOverviewCurrentRow(int channel) override;
    void OverviewFillRow(int row);
    void OverviewDisableRow(int row);
    void setOverviewCell(int channel, int logicalColumn, const QString &text);
    void setOverviewProgress(int channel, int percent);
    void SetOverviewDefault() override;
    void ResetOverviewColumns() override;
    void setOverviewPlaylistStatus(const QString &text);
    void setOverviewPresetStatus(const QString &text);
    void OverviewClearCells();
    void setOverviewRedraw(bool on);
    void Save_Overview_Layout_Fileformat3(QStringList &lines) override;
    void playStatePainted(int channel, int state, const QColor &colour);
    void presetListChanged() override;
    void showTextReader() override;
    QString textReaderPlainText() const override;
    void textReaderScriptChanged();
    void textReaderClearScript(bool newPlaylist);
    void textReaderSoundName(int channel, const QString &text, bool failed);
    void textReaderSetCaret(long position);
    void textReaderFocusIfVisible();
    void unloadTextReader() override;
    void unloadOverview() override;

    void showTouchScreen() override;
    void toggleTouchScreen() override;
    void SetTouchscreenFields(int channel) override;
    void setTouchTile(int channel, const QString &text, int percent);
    void SetPlayButtonName(int channel);

    void showBlackScreen() override;
    void stepBlackScreenPage() override;
    bool blackScreenShown() const override;
    void drawBlackScreenChannels() override;
    void selectBlackScreenTile(int tile) override;
    void closeBlackScreen() override;
    void DrawSoundName(int channel, const QString &name);
    void BlackScreenDrawSceneList() override;

    // What the views show of a channel's new sound, of its emptied list, of its start offset.
    void showSoundChange(int channel, const SoundChange &change);
    void showStartOffsetInOverview(int channel);

private:
    // The channel clock's reading of a playing channel: the overview's row and bar, the touch
    // tile and the full-screen view show it, each in its own way.
    void showPosition(int channel, const ChannelPosition &at);
    void connectTouchSettings();
    void followShowEvents();

    std::unique_ptr<OverviewModel> m_model;
    std::unique_ptr<OVForm> m_overview;
    std::unique_ptr<TextReader> m_textReader;
    std::unique_ptr<TouchScreen1> m_touch;
    std::unique_ptr<BlackScreen> m_black;
};

// The overview's cells (logical column, text) that show a channel's play modes, groups or note
// as the channel's model holds them; none for another setting.
QList<QPair<int, QString>> overviewSettingCells(int channel, ChannelSetting what);

// The overview's cells (logical column, text) that show a channel's MIDI notes, time code cues
// or GPI/O lines as the triggers' tables hold them; the MIDI cells of a row without a sound
// none.
QList<QPair<int, QString>> overviewTriggerCells(int channel, ChannelTrigger what);

// The "GPI/O IN" or "GPI/O OUT" text of a channel: " 2 5" for lines 2 and 5 of that direction
// whose function is the channel's row.
QString overviewGpioLines(int channel, bool inputs);
