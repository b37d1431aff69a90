#pragma once

#include "tools/ToolsCdPage.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTableWidget;
class QTimer;
class QWidget;
class Tools;
class CdExtractJob;

namespace audiolib {
struct Event;
}
namespace cd {
class Drive;
struct DriveEntry;
} // namespace cd
namespace tools {
struct CdExtractResult;
}

// The CD player of the Tools window: drive list, drive abilities, track list, a six-button
// transport, position and volume sliders, level meters, and the extraction of a track to a WAV
// file. Its controls live on the window's CD page and carry the names the window declares. A
// track plays through the engine on channel 1's device; an extraction reads the drive on a
// worker while the page's ticks show its progress. UI thread only.
class CdPage final : public QObject, public ToolsCdPage
{
    Q_OBJECT
public:
    // Transport buttons, CDControl_0 to CDControl_5.
    enum Button { Previous, Next, Play, Pause, Stop, Eject, ButtonCount };

    // Where the drives come from; the real drives and images unless a test gives others.
    struct DriveAccess
    {
        std::function<std::vector<cd::DriveEntry>()> list;
        std::function<std::unique_ptr<cd::Drive>(const QString &path)> open;
    };

    explicit CdPage(Tools &tools, DriveAccess access = {});
    ~CdPage() override;

    // The frame's share.
    bool extracting() const override { return CDExtracting; }
    void pageChosen() override;
    void pageLeft() override;
    void activated() override;
    void unlockDoors() override;
    void releaseDrive() override;

    // The page's state.
    std::uint32_t CDStream = 0; // the playing track's stream; may be one already freed
    int CDDrive = 0;
    int CDLastDrive = -1;
    bool CDPositionDragging = false;
    bool CDExtracting = false;
    bool CDExtractCancel = false;

    void PlayCDTrack(int track);
    void GetCDTracks();
    void GetCDInfo();
    void CDTrackEndSync(int track);
    void CDPlaybackErrorSync();
    // The two ticks (2000 ms and 20 ms) while the page is shown.
    void tmrCDLoad_Timer();
    void tmrPlaybackPosition_Timer();
    QString GetCDRipFilename();

    // Controls.
    QGroupBox *frmCDDrive = nullptr;
    QComboBox *cmbCDDrives = nullptr;
    QLabel *lblCDDriveInfo = nullptr;
    std::array<QCheckBox *, 2> chkRWFlags{};
    QLabel *lblCDMaxSpeed = nullptr;
    QLabel *lblMaxReadSpeed = nullptr;
    QLabel *lblCDTracklist = nullptr;
    QTableWidget *CDTracks = nullptr;
    QGroupBox *frmCDControl = nullptr;
    std::array<QPushButton *, ButtonCount> CDControl{};
    QSlider *sldCDPosition = nullptr;
    QLabel *lblTrackPosition = nullptr;
    QLabel *lblCDLevel = nullptr;
    QSlider *sldCDVolume = nullptr;
    QLabel *lblCDVolume = nullptr;
    QProgressBar *MeterL = nullptr;
    QProgressBar *MeterR = nullptr;
    QLabel *lblCDStatusText = nullptr;
    QPushButton *cmdCDExtract = nullptr;
    QCheckBox *chkCDAskForFilename = nullptr;
    QProgressBar *pbCDRip = nullptr;
    QLabel *lblCDRipProgress = nullptr;
    QTimer *tmrCDLoad = nullptr;
    QTimer *tmrPlaybackPosition = nullptr;

protected:
    // Catches the language switch on the page's first frame.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(QWidget *page);
    void retranslateUi();
    void cmbCDDrives_Click(int index);
    void CDTracks_Click();
    void buttonClicked(int button);
    void sldCDPosition_Scroll(int value);
    void sldCDPosition_MouseUp();
    void sldCDVolume_Change(int value);
    void sldCDVolume_Scroll(int value);
    void cmdCDExtract_Click();
    void ExtractAudioTrackToWav(int track, const QString &fileName);
    void extractionFinished(const tools::CdExtractResult &result);
    void DisableCDControls();
    void EnableCDControls();
    void setCDControlsEnabled(bool enabled);
    void onEvent(const audiolib::Event &event);
    // Stops and frees the stream; the handle stays (a stale one does nothing).
    void stopStream();
    void setStatus(const QString &text);
    // The grid's rows as the player counts them: the header row and one per track.
    int rows() const;
    // The current row from 1; -1 when none.
    int currentRow() const;
    void setCurrentRow(int row);
    void emptyTrackList();
    bool doorOpen();

    Tools &m_tools;
    DriveAccess m_access;
    std::vector<QString> m_drivePaths;
    std::unique_ptr<cd::Drive> m_drive;
    std::unique_ptr<CdExtractJob> m_job;
    QString m_extractFile;
    bool m_boxShown = false; // the disc's track error was reported once
};
