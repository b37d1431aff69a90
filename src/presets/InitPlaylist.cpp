/*
 * Builds the new-playlist dialog in code. It has a group box with three check boxes, and below it
 * a row with Cancel and OK pushed to the right. Both buttons only hide the dialog, and OK then
 * runs New_Playlist with the three box states. One instance lives in g_dialog: initPlaylistDialog
 * creates it on first use without a parent, showInitPlaylist runs it modally, and
 * unloadInitPlaylist destroys it.
 */
#include "presets/InitPlaylist.h"

#include "presets/PlaylistCommands.h"

#include "core/ProgramState.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

std::unique_ptr<InitPlaylist> g_dialog;

// The widget starts without a parent; the dialog's layouts take it over when it is added.
template<typename W>
W *namedChild(const char *name)
{
    auto *w = new W;
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

InitPlaylist::InitPlaylist(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InitPlaylist"));
    setModal(true);
    frmInitPlaylist = namedChild<QGroupBox>("frmInitPlaylist");
    chkInitPresets = namedChild<QCheckBox>("chkInitPresets");
    chkDeleteSounds = namedChild<QCheckBox>("chkDeleteSounds");
    chkClearPlaylists = namedChild<QCheckBox>("chkClearPlaylists");
    btnCancel = namedChild<QPushButton>("btnCancel");
    btnOK = namedChild<QPushButton>("btnOK");

    auto *boxes = new QVBoxLayout(frmInitPlaylist);
    // All three start ticked only here, at construction; later showings keep the operator's last
    // choices.
    for (QCheckBox *box : {chkInitPresets, chkDeleteSounds, chkClearPlaylists}) {
        box->setChecked(true);
        boxes->addWidget(box);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frmInitPlaylist);
    layout->addLayout(buttons);

    // Enter does not start a new playlist by accident: only a click on OK does.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    // Lambdas, so the clicked(bool) argument is dropped.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    btnOK->setText(QStringLiteral("&OK"));
    retranslateUi();
}

void InitPlaylist::retranslateUi()
{
    // The OK button and the frame keep their own texts.
    setWindowTitle(tr("Initialising..."));
    btnCancel->setText(tr("&Cancel"));
    chkInitPresets->setText(tr("Clear Preset Memory"));
    chkDeleteSounds->setText(tr("Clear Soundlists"));
    chkClearPlaylists->setText(tr("Clear Playlists"));
}

void InitPlaylist::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void InitPlaylist::btnOK_Click()
{
    hide();
    // Lets the hidden dialog leave the screen before New_Playlist, which can take a while, runs.
    QCoreApplication::processEvents();
    New_Playlist(chkInitPresets->isChecked(), chkDeleteSounds->isChecked(),
                 chkClearPlaylists->isChecked());
}

void InitPlaylist::btnCancel_Click()
{
    hide();
}

InitPlaylist *initPlaylistDialog()
{
    if (!g_dialog)
        g_dialog = std::make_unique<InitPlaylist>();
    return g_dialog.get();
}

void showInitPlaylist()
{
    InitPlaylist *dialog = initPlaylistDialog();
    // Hiding the dialog from either button is what ends exec().
    dialog->exec();
}

void unloadInitPlaylist()
{
    // The next initPlaylistDialog builds a fresh dialog, so all three boxes are ticked again.
    g_dialog.reset();
}
