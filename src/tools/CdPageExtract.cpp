/*
 * Runs the extract button. A click does one of three things: it refuses when no disc is listed, it
 * cancels a running extraction, or it starts a new one. To start, it resolves the target folder
 * and picks a file name, either asked for or derived from the row. It then stops playback,
 * disables the controls and hands the drive and track to the worker job. extractionFinished later
 * reports the outcome and undoes every change the start made: the button text, CDExtracting, the
 * busy cursor and the disabled controls.
 */
#include "tools/CdPage.h"

#include "tools/CdExtractJob.h"
#include "tools/CdTrackList.h"
#include "tools/Tools.h"

#include "core/Helpers.h"
#include "core/Report.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/cd/Cd.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

// Extraction of the current row's track to a WAV file.

void CdPage::cmdCDExtract_Click()
{
    // The grid always has its header row, so one row means no tracks are listed.
    if (rows() == 1) {
        ui::message(tr("Can't extract, no CD loaded!"), tr("Error"), ui::Icon::Critical,
                    ui::Buttons::Ok, &m_tools);
        return;
    }
    // A second click during an extraction turns into a cancel. The worker is asked to stop, and
    // the controls come back only when extractionFinished runs.
    if (CDExtracting) {
        CDExtractCancel = true;
        m_job->requestStop();
        return;
    }
    const QString target = m_tools.lblCDExtractPath->text();
    const QString folder = tools::cdExtractFolder(target);
    // An empty target text is not checked, because cdExtractFolder falls back to the music or home
    // folder.
    if (!target.isEmpty() && !DirExists(folder)) {
        ui::message(folder + QStringLiteral("\r\n") + tr("is not a valid pathname!"),
                    tr("Path Error"), ui::Icon::Critical, ui::Buttons::Ok, &m_tools);
        return;
    }
    // Rows count from 1, and with no current row the first track is used. The row later becomes a
    // 0-based track index through row - 1.
    const int row = currentRow() > 0 ? currentRow() : 1;
    QString name;
    if (chkCDAskForFilename->isChecked()) {
        name = GetCDRipFilename();
        if (name.isEmpty())
            return;
        // The path as it will be written: an existing file is asked about.
        if (FileExists(folder + name)) {
            ui::Message question;
            question.text = tr("File exists! Overwrite?");
            question.title = tr("File Error");
            question.icon = ui::Icon::Question;
            question.buttons = ui::Buttons::YesNo;
            question.defaultAnswer = ui::Answer::No;
            if (ui::service().message(question, &m_tools) != ui::Answer::Yes)
                return;
        }
    } else {
        name = tools::cdTrackFileName(row);
    }
    // Playback is stopped before the worker takes the drive, since the two must not read it at the
    // same time.
    stopStream();
    DisableCDControls();
    ExtractAudioTrackToWav(row - 1, folder + name);
}

QString CdPage::GetCDRipFilename()
{
    ui::FileDialog dialog;
    dialog.title = tr("Select a name for the audiofile...");
    // The dialog opens at the extract path, but GetCDRipFilename keeps only the chosen name.
    dialog.folder = dialogFolder({m_tools.lblCDExtractPath->text()});
    dialog.filters = {tr("All files (*.*)"), tr("Audio files (*.wav)")};
    dialog.filterIndex = 1;
    dialog.confirmOverwrite = false; // the page asks itself
    const auto choice = ui::service().saveFile(dialog, &m_tools);
    // A cancelled dialog, or one that returns no path, yields an empty name, and the caller then
    // aborts.
    if (!choice || choice->paths.isEmpty())
        return {};
    // Only the name counts: the file always goes to the target folder.
    return tools::cdRipFileName(choice->paths.first());
}

void CdPage::ExtractAudioTrackToWav(int track, const QString &fileName)
{
    const std::vector<cd::Track> tracks = m_drive ? m_drive->tracks() : std::vector<cd::Track>{};
    // The index must lie within the drive's table and point at a valid audio track. No open drive
    // gives an empty table, so every index fails the check.
    const bool readable = track >= 0 && track < int(tracks.size()) &&
                          tracks[std::size_t(track)].valid &&
                          tracks[std::size_t(track)].kind == cd::TrackKind::Audio;
    if (!readable) {
        ui::message(tr("Error while creating CD/Audio stream!"), tr("Error"), ui::Icon::Critical,
                    ui::Buttons::Ok, &m_tools);
        setStatus(tr("Can't create CD/Audio stream!"));
        // The caller has already disabled the controls, so this failure path must turn them back
        // on.
        EnableCDControls();
        return;
    }
    cmdCDExtract->setText(QStringLiteral("STOP!"));
    // CDExtractCancel is reset here rather than in extractionFinished, so each new extraction
    // starts uncancelled.
    CDExtracting = true;
    CDExtractCancel = false;
    m_extractFile = fileName;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    setStatus(tr("Writing CD-Track to disk..."));
    // The worker has the drive to itself until it reports back.
    m_job->start(*m_drive, tracks[std::size_t(track)], fileName);
}

void CdPage::extractionFinished(const tools::CdExtractResult &result)
{
    // This pairs with the busy cursor set when the extraction started.
    QApplication::restoreOverrideCursor();
    using Outcome = tools::CdExtractOutcome;
    // A stopped extraction gets the same "written" message as a finished one, naming
    // m_extractFile.
    if (result.outcome == Outcome::Finished || result.outcome == Outcome::Stopped) {
        ui::message(tr("CD-Track written to disk as:") + QStringLiteral("\r\n") + m_extractFile,
                    tr("CD Ripping finished"), ui::Icon::Information, ui::Buttons::Ok, &m_tools);
        setStatus(tr("CD is ready.", "after an extraction"));
    } else {
        // Device I/O error for the drive, path/file access error for the target.
        const int number = result.outcome == Outcome::ReadFailed ? 57 : 75;
        ShowErrorMessage(QStringLiteral("ExtractAudioTrackToWav"), {number, result.error});
        setStatus(tr("Error reading CD!"));
    }
    cmdCDExtract->setText(tr("Extract Track"));
    // CDExtracting is cleared before the controls come back, so a click right after this starts a
    // new extraction instead of cancelling.
    CDExtracting = false;
    EnableCDControls();
    pbCDRip->setValue(pbCDRip->minimum());
    lblCDRipProgress->setText(QStringLiteral("Progress:")); // English in both languages
}

void CdPage::DisableCDControls()
{
    setCDControlsEnabled(false);
}

void CdPage::EnableCDControls()
{
    // The eject button too, even on a drive that cannot open its door.
    setCDControlsEnabled(true);
}

// cmdCDExtract is not in this set, so it stays clickable during an extraction and can act as the
// stop button. The path button on the Tools window is switched along with the page.
void CdPage::setCDControlsEnabled(bool enabled)
{
    CDTracks->setEnabled(enabled);
    sldCDPosition->setEnabled(enabled);
    for (QPushButton *button : CDControl)
        button->setEnabled(enabled);
    cmbCDDrives->setEnabled(enabled);
    sldCDVolume->setEnabled(enabled);
    m_tools.btnCDPathSelect->setEnabled(enabled);
}
