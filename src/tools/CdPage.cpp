/*
 * Drives the tools window's CD page: it lists drives and tracks, plays a track through an audio
 * library stream, and shows an extraction run by CdExtractJob. tmrCDLoad polls every 2 s; it fills
 * the drive list once, watches the door and reads the tracks whenever the table is empty.
 * tmrPlaybackPosition runs every 20 ms and moves the meters, slider and time label, or the rip
 * progress while CDExtracting is set. Table rows are counted from 1, with rows() one above the row
 * count, and tracks are counted from 0, so row r plays track r - 1. While CDExtracting is set the
 * load tick does nothing, because the drive belongs to the worker.
 */
#include "tools/CdPage.h"

#include "tools/CdExtractJob.h"
#include "tools/CdTrackList.h"
#include "tools/Tools.h"
#include "tools/ToolsWidgets.h"

#include "audio/LMAEngine.h"
#include "core/Helpers.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/cd/Cd.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The message of the End mark of a CD track; its channel value carries the track index.
constexpr int kMessageCdTrackEnd = 0x7FFF0002;
constexpr int kLoadTickMs = 2000;
constexpr int kPositionTickMs = 20;
// Bytes per second of CD audio: 44100 frames of 2 channels at 2 bytes each.
constexpr double kCdBytesPerSecond = 176400.0;

using toolswidgets::indexed;
using toolswidgets::named;

// An arrow with an hourglass while the drive works.
struct BusyPointer
{
    // Override cursors stack, and the destructor restores this one on every way out of the scope.
    BusyPointer() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

} // namespace

// Empty access functions fall back to the platform's drive list and open, so every later call can
// use them without checking.
CdPage::CdPage(Tools &tools, DriveAccess access)
    : m_tools(tools)
    , m_access(std::move(access))
    , m_job(std::make_unique<CdExtractJob>())
{
    // The page becomes a QObject child of the tools window, while m_job has no parent and is owned
    // only by the unique_ptr.
    setParent(&tools);
    if (!m_access.list)
        m_access.list = [] { return cd::drives(); };
    if (!m_access.open)
        m_access.open = [](const QString &path) { return cd::openDrive(path); };
    // build comes before retranslateUi, which sets the texts of the widgets build creates.
    build(tools.cdPageFrame());
    retranslateUi();
    connect(m_job.get(), &CdExtractJob::finished, this, &CdPage::extractionFinished);
    setOtherStreamEventHandler([this](const audiolib::Event &event) { onEvent(event); });
}

CdPage::~CdPage()
{
    releaseDrive();
}

void CdPage::build(QWidget *page)
{
    // An existing vertical layout of the frame is kept, and the page's widgets are inserted at its
    // front in order by the at counter.
    auto *column = qobject_cast<QVBoxLayout *>(page->layout());
    if (!column)
        column = new QVBoxLayout(page);
    int at = 0;

    frmCDDrive = named<QGroupBox>(page, QStringLiteral("frmCDDrive"));
    // The filter catches the frame's LanguageChange so every text is set again in the new
    // language.
    frmCDDrive->installEventFilter(this);
    auto *drive = new QGridLayout(frmCDDrive);
    cmbCDDrives = named<QComboBox>(frmCDDrive, QStringLiteral("cmbCDDrives"));
    connect(cmbCDDrives, &QComboBox::currentIndexChanged, this, &CdPage::cmbCDDrives_Click);
    drive->addWidget(cmbCDDrives, 0, 0, 1, 2);
    lblCDDriveInfo = named<QLabel>(frmCDDrive, QStringLiteral("lblCDDriveInfo"));
    drive->addWidget(lblCDDriveInfo, 1, 0, 1, 2);
    for (int k = 0; k < 2; ++k) {
        chkRWFlags[k] = named<QCheckBox>(frmCDDrive, indexed("chkRWFlags", k));
        // Shown, not input.
        chkRWFlags[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
        chkRWFlags[k]->setFocusPolicy(Qt::NoFocus);
        drive->addWidget(chkRWFlags[k], 2 + k, 0, 1, 2);
    }
    lblCDMaxSpeed = named<QLabel>(frmCDDrive, QStringLiteral("lblCDMaxSpeed"));
    drive->addWidget(lblCDMaxSpeed, 4, 0);
    lblMaxReadSpeed = named<QLabel>(frmCDDrive, QStringLiteral("lblMaxReadSpeed"));
    lblMaxReadSpeed->setText(QStringLiteral("-"));
    drive->addWidget(lblMaxReadSpeed, 4, 1);
    drive->setColumnStretch(1, 1);
    column->insertWidget(at++, frmCDDrive);

    lblCDTracklist = named<QLabel>(page, QStringLiteral("lblCDTracklist"));
    column->insertWidget(at++, lblCDTracklist);
    CDTracks = named<QTableWidget>(page, QStringLiteral("CDTracks"));
    CDTracks->setColumnCount(3);
    CDTracks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CDTracks->setSelectionBehavior(QAbstractItemView::SelectRows);
    CDTracks->setSelectionMode(QAbstractItemView::SingleSelection);
    CDTracks->verticalHeader()->hide();
    CDTracks->horizontalHeader()->setStretchLastSection(true);
    connect(CDTracks, &QTableWidget::cellClicked, this, [this] { CDTracks_Click(); });
    column->insertWidget(at++, CDTracks, 1);

    frmCDControl = named<QGroupBox>(page, QStringLiteral("frmCDControl"));
    auto *control = new QGridLayout(frmCDControl);
    static const char *const kSymbols[ButtonCount] = {"|<", ">|", ">", "||", "[]", "^"};
    auto *bar = new QHBoxLayout;
    for (int k = 0; k < ButtonCount; ++k) {
        CDControl[k] = named<QPushButton>(frmCDControl, indexed("CDControl", k));
        CDControl[k]->setText(QLatin1String(kSymbols[k]));
        connect(CDControl[k], &QPushButton::clicked, this, [this, k] { buttonClicked(k); });
        bar->addWidget(CDControl[k]);
    }
    control->addLayout(bar, 0, 0, 1, 3);
    sldCDPosition = named<QSlider>(frmCDControl, QStringLiteral("sldCDPosition"));
    sldCDPosition->setOrientation(Qt::Horizontal);
    sldCDPosition->setRange(0, 100);
    // While the flag is set the position tick leaves the slider alone, so a drag is not pulled
    // back; releasing the slider clears it.
    connect(sldCDPosition, &QSlider::sliderPressed, this, [this] { CDPositionDragging = true; });
    connect(sldCDPosition, &QSlider::sliderMoved, this, &CdPage::sldCDPosition_Scroll);
    connect(sldCDPosition, &QSlider::sliderReleased, this, &CdPage::sldCDPosition_MouseUp);
    control->addWidget(sldCDPosition, 1, 0, 1, 2);
    control->setColumnStretch(1, 1);
    lblTrackPosition = named<QLabel>(frmCDControl, QStringLiteral("lblTrackPosition"));
    lblTrackPosition->setText(QStringLiteral("00:00:00"));
    control->addWidget(lblTrackPosition, 1, 2);
    lblCDLevel = named<QLabel>(frmCDControl, QStringLiteral("lblCDLevel"));
    control->addWidget(lblCDLevel, 2, 0);
    sldCDVolume = named<QSlider>(frmCDControl, QStringLiteral("sldCDVolume"));
    sldCDVolume->setOrientation(Qt::Horizontal);
    sldCDVolume->setRange(0, 100);
    sldCDVolume->setValue(100);
    // valueChanged only updates the label, and only a drag (sliderMoved) also sets the playing
    // stream's volume. A keyboard change reaches the stream when PlayCDTrack next reads the
    // slider.
    connect(sldCDVolume, &QSlider::valueChanged, this, &CdPage::sldCDVolume_Change);
    connect(sldCDVolume, &QSlider::sliderMoved, this, &CdPage::sldCDVolume_Scroll);
    control->addWidget(sldCDVolume, 2, 1);
    lblCDVolume = named<QLabel>(frmCDControl, QStringLiteral("lblCDVolume"));
    lblCDVolume->setText(QStringLiteral("0dB"));
    control->addWidget(lblCDVolume, 2, 2);
    auto *meters = new QHBoxLayout;
    for (QProgressBar **meter : {&MeterL, &MeterR}) {
        *meter = named<QProgressBar>(frmCDControl, meter == &MeterL ? QStringLiteral("MeterL")
                                                                     : QStringLiteral("MeterR"));
        (*meter)->setOrientation(Qt::Vertical);
        (*meter)->setRange(0, 100);
        (*meter)->setValue(0);
        (*meter)->setTextVisible(false);
        meters->addWidget(*meter);
    }
    control->addLayout(meters, 0, 3, 3, 1);
    column->insertWidget(at++, frmCDControl);

    lblCDStatusText = named<QLabel>(page, QStringLiteral("lblCDStatusText"));
    column->insertWidget(at++, lblCDStatusText);

    // The extraction's controls join the target folder in the window's extract frame.
    QGroupBox *extract = m_tools.frmCDExtract;
    auto *extractRows = new QGridLayout;
    cmdCDExtract = named<QPushButton>(extract, QStringLiteral("cmdCDExtract"));
    connect(cmdCDExtract, &QPushButton::clicked, this, &CdPage::cmdCDExtract_Click);
    chkCDAskForFilename = named<QCheckBox>(extract, QStringLiteral("chkCDAskForFilename"));
    pbCDRip = named<QProgressBar>(extract, QStringLiteral("pbCDRip"));
    pbCDRip->setRange(0, 100);
    pbCDRip->setValue(0);
    lblCDRipProgress = named<QLabel>(extract, QStringLiteral("lblCDRipProgress"));
    extractRows->addWidget(cmdCDExtract, 0, 0);
    extractRows->addWidget(chkCDAskForFilename, 0, 1);
    extractRows->addWidget(pbCDRip, 1, 0);
    extractRows->addWidget(lblCDRipProgress, 1, 1);
    // The extraction rows are added only when the extract frame already has a box layout.
    if (auto *row = qobject_cast<QBoxLayout *>(extract->layout()))
        row->addLayout(extractRows);

    // Both timers start stopped; pageChosen and activated start them.
    tmrCDLoad = new QTimer(this);
    tmrCDLoad->setObjectName(QStringLiteral("tmrCDLoad"));
    tmrCDLoad->setInterval(kLoadTickMs);
    connect(tmrCDLoad, &QTimer::timeout, this, &CdPage::tmrCDLoad_Timer);
    tmrPlaybackPosition = new QTimer(this);
    tmrPlaybackPosition->setObjectName(QStringLiteral("tmrPlaybackPosition"));
    tmrPlaybackPosition->setInterval(kPositionTickMs);
    tmrPlaybackPosition->setTimerType(Qt::PreciseTimer);
    connect(tmrPlaybackPosition, &QTimer::timeout, this, &CdPage::tmrPlaybackPosition_Timer);
}

bool CdPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frmCDDrive && event->type() == QEvent::LanguageChange)
        retranslateUi();
    // The base result is returned, so the frame still receives the event.
    return QObject::eventFilter(watched, event);
}

void CdPage::retranslateUi()
{
    frmCDDrive->setTitle(tr("Drive"));
    lblCDTracklist->setText(tr("Track List:"));
    frmCDControl->setTitle(tr("Control"));
    CDTracks->setHorizontalHeaderLabels({tr("No."), tr("Name"), tr("Time")});
    lblCDDriveInfo->setText(tr("CD Drive Info"));
    chkRWFlags[0]->setText(tr("Drive can read CD audio"));
    chkRWFlags[1]->setText(tr("Drive supports 'Stream is accurate'"));
    lblCDMaxSpeed->setText(tr("Maximum read speed:"));
    lblCDLevel->setText(tr("Volume"));
    // While extracting, the button shows the untranslated STOP!.
    cmdCDExtract->setText(CDExtracting ? QStringLiteral("STOP!") : tr("Extract Track"));
    chkCDAskForFilename->setText(tr("Always prompt for filename"));
    // While extracting, the tick owns this label, so it is not overwritten.
    if (!CDExtracting)
        lblCDRipProgress->setText(tr("Progress:"));
}

// ---- frame -----------------------------------------------------------------------------------

void CdPage::pageChosen()
{
    // Chosen again while shown, a playing track keeps its handle and so stays stoppable.
    tmrCDLoad->start();
    tmrPlaybackPosition->start();
}

void CdPage::pageLeft()
{
    // Emptying the list makes the first load tick after the page is chosen again read the tracks
    // anew.
    stopStream();
    CDStream = 0;
    tmrCDLoad->stop();
    tmrPlaybackPosition->stop();
    MeterL->setValue(0);
    MeterR->setValue(0);
    sldCDPosition->setValue(0);
    lblTrackPosition->setText(QStringLiteral("00:00:00"));
    emptyTrackList();
}

void CdPage::activated()
{
    tmrCDLoad->start();
    tmrPlaybackPosition->start();
}

void CdPage::unlockDoors()
{
    // Only drives up to CDLastDrive that have a stored path are visited. The current drive uses
    // its open handle; each other drive is opened just to unlock it.
    for (int k = 0; k <= CDLastDrive && k < int(m_drivePaths.size()); ++k) {
        if (k == CDDrive && m_drive) {
            m_drive->unlock();
        } else if (auto other = m_access.open(m_drivePaths[std::size_t(k)])) {
            other->unlock();
        }
    }
}

void CdPage::releaseDrive()
{
    // A running extraction finishes its file and unlocks the door first.
    if (m_job->running()) {
        // stopAndWait returns only after the file is complete and the door unlocked, so the drive
        // can be reset below.
        m_job->stopAndWait();
        CDExtracting = false;
    }
    stopStream();
    CDStream = 0;
    tmrCDLoad->stop();
    tmrPlaybackPosition->stop();
    m_drive.reset();
    // With the handler cleared, audio events no longer reach this page.
    setOtherStreamEventHandler({});
}

// ---- drives and tracks ---------------------------------------------------------------------

void CdPage::tmrCDLoad_Timer()
{
    // The worker owns the drive while it extracts; the list is filled and the door locked.
    if (CDExtracting)
        return;
    // The drive list is read only while the combo box is empty.
    if (cmbCDDrives->count() == 0) {
        const std::vector<cd::DriveEntry> drives = m_access.list();
        m_drivePaths.clear();
        {
            // Blocked so that adding items and the reset to -1 do not call cmbCDDrives_Click. The
            // setCurrentIndex(0) after the block then moves from -1 to 0 and calls it exactly
            // once.
            const QSignalBlocker quiet(cmbCDDrives);
            for (std::size_t i = 0; i < drives.size(); ++i) {
                cmbCDDrives->addItem(drives[i].text, int(i));
                m_drivePaths.push_back(drives[i].path);
            }
            cmbCDDrives->setCurrentIndex(-1);
        }
        // With no drives this is -1, and unlockDoors visits none.
        CDLastDrive = int(drives.size()) - 1;
        if (!drives.empty())
            cmbCDDrives->setCurrentIndex(0);
    }
    if (!doorOpen()) {
        // Tracks are read only while the table is empty (rows() == 1), so a filled list is not
        // read again each tick. With no drive, doorOpen is false and GetCDTracks returns an empty
        // list.
        if (rows() == 1) {
            setStatus(tr("Waiting for CD..."));
            const BusyPointer busy;
            GetCDTracks();
        }
    } else {
        setStatus(tr("CD Door is open!"));
        m_boxShown = false; // a disc put in next is a new one
    }
}

bool CdPage::doorOpen()
{
    // False when no drive is open, so the load tick treats that case as a closed door.
    return m_drive && m_drive->tray() == cd::Tray::Open;
}

void CdPage::cmbCDDrives_Click(int index)
{
    // Index -1 comes from an emptied or reset combo box; nothing is opened for it.
    if (index < 0)
        return;
    stopStream();
    CDStream = 0;
    // The item's data is its position in m_drivePaths, and a value outside that range leaves
    // m_drive null.
    CDDrive = cmbCDDrives->itemData(index).toInt();
    m_drive = CDDrive >= 0 && CDDrive < int(m_drivePaths.size())
                  ? m_access.open(m_drivePaths[std::size_t(CDDrive)])
                  : nullptr;
    // A new drive may show its error box again.
    m_boxShown = false;
    GetCDInfo();
    GetCDTracks();
}

void CdPage::GetCDInfo()
{
    const cd::Capabilities caps = m_drive ? m_drive->capabilities() : cd::Capabilities{};
    chkRWFlags[0]->setChecked(caps.cdAudio);
    chkRWFlags[1]->setChecked(caps.accurateStream);
    CDControl[Eject]->setEnabled(caps.canEject);
    const QString speed =
        caps.maxReadSpeedKBps > 0 ? QLocale().toString(caps.maxReadSpeedKBps) : QString();
    // When no positive speed is known, the label shows only " Kbps".
    lblMaxReadSpeed->setText(speed + QStringLiteral(" Kbps"));
}

void CdPage::GetCDTracks()
{
    emptyTrackList();
    if (!m_drive)
        return;
    const tools::CdTrackList list = tools::listCdTracks(*m_drive);
    for (const tools::CdTrackRow &row : list.rows) {
        const int r = CDTracks->rowCount();
        CDTracks->insertRow(r);
        CDTracks->setItem(r, 0, new QTableWidgetItem(row.number));
        CDTracks->setItem(r, 1, new QTableWidgetItem(row.name));
        CDTracks->setItem(r, 2, new QTableWidgetItem(row.time));
        // The status is set once per row, so it reads "CD is ready." only when at least one row
        // was added. The outcome below can still replace it while the rows listed before the stop
        // stay.
        setStatus(tr("CD is ready."));
    }
    using Outcome = tools::CdTrackList::Outcome;
    if (list.outcome == Outcome::NotReady) {
        // A disc that is not ready ends the current one, so the next disc may show its box.
        m_boxShown = false;
    } else if (list.outcome == Outcome::NoTable) {
        // Read again at every tick while the disc stays in: one box per disc.
        if (!m_boxShown) {
            m_boxShown = true;
            ui::message(tr("Error retreiving number of tracks."), QStringLiteral("Lumora"),
                        ui::Icon::None, ui::Buttons::Ok, &m_tools);
        }
        setStatus(tr("Can't get tracks!"));
    } else if (list.outcome == Outcome::DataTrack) {
        // list.stoppedAt is the track that ended the listing.
        setStatus(tr("Track %1 is no audio track!").arg(list.stoppedAt));
    } else if (list.outcome == Outcome::BadTrack) {
        // The 2 s watch reads an unreadable disc again and again: one box per disc.
        if (!m_boxShown) {
            m_boxShown = true;
            ui::message(tr("There was an unknown error!"), tr("Error"), ui::Icon::Critical,
                        ui::Buttons::Ok, &m_tools);
        }
        setStatus(tr("Unknown error!"));
    }
}

void CdPage::emptyTrackList()
{
    CDTracks->setRowCount(0);
}

int CdPage::rows() const
{
    // An empty table gives 1, and three tracks give 4, with rows 1 to 3 in use.
    return CDTracks->rowCount() + 1;
}

int CdPage::currentRow() const
{
    const int row = CDTracks->currentRow();
    // -1 when nothing is selected; otherwise the 1-based row.
    return row < 0 ? -1 : row + 1;
}

void CdPage::setCurrentRow(int row)
{
    CDTracks->setCurrentCell(row - 1, 0);
}

void CdPage::setStatus(const QString &text)
{
    lblCDStatusText->setText(text);
}

// ---- playing -------------------------------------------------------------------------------

void CdPage::stopStream()
{
    if (audiolib::AudioLib *lib = audioLib(); lib && CDStream != 0) {
        // CDStream is left as it is; callers that drop the stream set it to 0 themselves.
        lib->stop(CDStream);
        lib->freeStream(CDStream);
    }
}

void CdPage::PlayCDTrack(int track)
{
    audiolib::AudioLib *lib = audioLib();
    // The current stream stops even when the checks below end the call without a new one.
    stopStream();
    if (!lib || !m_drive || CDDrive < 0 || CDDrive >= int(m_drivePaths.size()))
        return;
    const std::vector<cd::Track> tracks = m_drive->tracks();
    if (track < 0 || track >= int(tracks.size()))
        return;
    // The library reads the track on its own thread: it gets a drive of its own.
    auto reader = m_access.open(m_drivePaths[std::size_t(CDDrive)]);
    if (!reader)
        return;
    // The stream goes to the device of the first audio channel.
    const int device = lmaEngine().ChannelAudio[0].Device;
    auto stream = lib->createSourceStream(
        device, cd::trackSource(std::move(reader), tracks[std::size_t(track)]), 0);
    if (!stream)
        return; // nothing plays, nothing is reported
    CDStream = stream.value();
    lib->setVolume(CDStream, float(sldCDVolume->value()));
    // The End mark carries the 0-based track index as its channel value, and onEvent reads it back
    // as event.channel.
    lib->setMark(CDStream, audiolib::MarkType::End, kMessageCdTrackEnd, track, true);
    lib->play(CDStream, false); // a new stream: from its start, with what it has read ahead
}

void CdPage::onEvent(const audiolib::Event &event)
{
    // A notice of a stream that is no longer the page's does nothing.
    if (event.stream == 0 || event.stream != CDStream)
        return;
    if (event.type == audiolib::EventType::End && event.message == kMessageCdTrackEnd) {
        stopStream(); // an ended stream frees itself
        CDTrackEndSync(event.channel);
    } else if (event.type == audiolib::EventType::ReadError) {
        CDPlaybackErrorSync();
    }
}

void CdPage::CDTrackEndSync(int track)
{
    // rows() - 2 is the last track's index. With 3 tracks, the end of track 2 selects row 1 and
    // plays nothing, while the end of track 0 selects row 2 and plays track 1.
    if (track >= rows() - 2) {
        setCurrentRow(1);
        return;
    }
    // setCurrentCell does not emit cellClicked, so CDTracks_Click does not play the track a second
    // time.
    setCurrentRow(track + 2);
    PlayCDTrack(track + 1);
}

void CdPage::CDPlaybackErrorSync()
{
    stopStream();
    setStatus(tr("CD playback error!"));
    // The emptied list makes the next load tick read the tracks again.
    emptyTrackList();
    sldCDPosition->setValue(0);
}

void CdPage::CDTracks_Click()
{
    if (currentRow() > 0)
        PlayCDTrack(currentRow() - 1);
}

void CdPage::buttonClicked(int button)
{
    audiolib::AudioLib *lib = audioLib();
    // Eject works without tracks; every other button needs a non-empty list.
    if (button == Eject) {
        if (!m_drive)
            return;
        const BusyPointer busy;
        if (!doorOpen()) {
            // The stream stops and the list empties before the door opens. After it closes, the
            // load tick finds the table empty and reads the disc again.
            stopStream();
            emptyTrackList();
            m_drive->openDoor();
        } else {
            m_drive->closeDoor();
        }
        return;
    }
    if (rows() == 1)
        return;
    const int row = currentRow();
    switch (button) {
    case Previous:
    case Next: {
        const int to = button == Previous ? row - 1 : row + 1;
        // Nothing is selected (row -1), or the target leaves rows 1 to rows() - 1: with 3 tracks,
        // Next from row 3 gives 4 and does nothing.
        if (row < 0 || to < 1 || to > rows() - 1)
            return;
        setCurrentRow(to);
        PlayCDTrack(to - 1);
        CDTracks->scrollToItem(CDTracks->item(to - 1, 0));
        return;
    }
    case Play:
        // With no selection, Play only selects row 1; a second press plays it.
        if (row == -1)
            setCurrentRow(1);
        else
            PlayCDTrack(row - 1);
        return;
    case Pause:
        if (!lib || CDStream == 0)
            return;
        // Pause toggles: a paused stream resumes where it stopped.
        if (lib->state(CDStream) == audiolib::PlayState::Paused)
            lib->play(CDStream, false);
        else
            lib->pause(CDStream);
        return;
    case Stop:
        stopStream();
        // Only the display is reset here; the stream was stopped and freed by stopStream.
        lblTrackPosition->setText(QStringLiteral("00:00:00"));
        sldCDPosition->setValue(sldCDPosition->minimum());
        return;
    default:
        return;
    }
}

// Only previews the time during a drag; the stream seeks on release.
void CdPage::sldCDPosition_Scroll(int value)
{
    audiolib::AudioLib *lib = audioLib();
    if (!lib || CDStream == 0)
        return;
    const std::int64_t length = lib->length(CDStream).valueOr(0);
    if (length <= 0)
        return;
    // The slider value is scaled to bytes: a length of 1764000 at value 50 of 100 gives 882000.
    const auto position = std::llround(double(length) / sldCDPosition->maximum() * value);
    const double seconds = lib->bytesToSeconds(CDStream, position).valueOr(0);
    lblTrackPosition->setText(SecondsToTimeString(std::llround(seconds)));
}

void CdPage::sldCDPosition_MouseUp()
{
    if (audiolib::AudioLib *lib = audioLib(); lib && CDStream != 0) {
        const std::int64_t length = lib->length(CDStream).valueOr(0);
        const auto position =
            std::llround(double(sldCDPosition->value()) / sldCDPosition->maximum() * length);
        // Whole frames: a position inside one would split its samples.
        lib->setPosition(CDStream, position - position % 4);
    }
    // Cleared even without a stream, so the tick takes over the slider again.
    CDPositionDragging = false;
}

void CdPage::sldCDVolume_Change(int value)
{
    // The label shows 100 - value as a negative figure: 100 gives "-0db" and 70 gives "-30db". The
    // initial "0dB" stays until the slider first changes, since setValue(100) runs before the
    // connect.
    lblCDVolume->setText(QStringLiteral("-%1db").arg(100 - value));
}

void CdPage::sldCDVolume_Scroll(int value)
{
    if (audiolib::AudioLib *lib = audioLib(); lib && CDStream != 0)
        lib->setVolume(CDStream, float(value));
    sldCDVolume_Change(value);
}

void CdPage::tmrPlaybackPosition_Timer()
{
    audiolib::AudioLib *lib = audioLib();
    // While extracting, the meters are left as they are and only the rip progress below changes.
    if (!CDExtracting) {
        if (!lib || CDStream == 0 || lib->state(CDStream) != audiolib::PlayState::Playing) {
            MeterL->setValue(0);
            MeterR->setValue(0);
            return;
        }
        if (const auto level = lib->level(CDStream)) {
            // A peak of full scale leaves its meter as it was for this tick.
            const auto show = [&](QProgressBar *meter, int peak) {
                if (peak < 32768)
                    meter->setValue(
                        int(std::nearbyint(peak / 32767.0 * sldCDVolume->value())));
            };
            show(MeterL, level.value().left);
            show(MeterR, level.value().right);
        }
    }
    // While the slider is dragged, neither the slider nor the rip progress moves.
    if (CDPositionDragging)
        return;
    std::int64_t length = 0;
    std::int64_t position = 0;
    if (CDExtracting) {
        length = m_job->length();
        position = m_job->position();
    } else if (lib) {
        length = lib->length(CDStream).valueOr(0);
        position = lib->position(CDStream).valueOr(0);
    }
    // A length of 0, such as an invalid track's job length or an unknown stream length, shows
    // nothing.
    if (length <= 0)
        return;
    const float ratio = float(position) / float(length);
    // Reaching here without extracting means the check above passed, so lib is set and the stream
    // is playing.
    if (!CDExtracting) {
        sldCDPosition->setValue(int(float(sldCDPosition->maximum()) * ratio));
        const double seconds = lib->bytesToSeconds(CDStream, position).valueOr(0);
        lblTrackPosition->setText(SecondsToTimeString(std::llround(seconds)));
        return;
    }
    // pbCDRip ranges from 0 to 100, so the ratio becomes a percentage.
    pbCDRip->setValue(int(float(pbCDRip->maximum()) * ratio));
    lblCDRipProgress->setText(
        QStringLiteral("Progress: ") +
        SecondsToTimeString(std::llround(double(position) / kCdBytesPerSecond)) +
        QStringLiteral(" / ") +
        SecondsToTimeString(std::llround(double(length) / kCdBytesPerSecond)));
}
