#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

// The new-playlist dialog: which parts of the show a new playlist empties. Made on first use
// and only hidden afterwards, so the boxes keep their last state. UI thread only.
class InitPlaylist final : public QDialog
{
    Q_OBJECT
public:
    explicit InitPlaylist(QWidget *parent = nullptr);

    // Runs New_Playlist with the ticked boxes, after the dialog is hidden.
    void btnOK_Click();
    void btnCancel_Click();
    // Captions in the current language, at construction and at every language change.
    void retranslateUi();

    QGroupBox *frmInitPlaylist = nullptr;
    QCheckBox *chkInitPresets = nullptr;
    QCheckBox *chkDeleteSounds = nullptr;
    QCheckBox *chkClearPlaylists = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnOK = nullptr;

protected:
    void changeEvent(QEvent *event) override;
};

// The one dialog, created on first use.
InitPlaylist *initPlaylistDialog();
// Shows it modally in the current language (the main window's New button).
void showInitPlaylist();
// Destroys it (tests, program end).
void unloadInitPlaylist();
