#include "mainwindow/MainForm.h"

#include "core/SettingsStore.h"

#include <QGroupBox>
#include <QLabel>

// The time code display (pnlMTCTime) and the channels' start-cue labels, in the colour and
// visibility the settings give them.

void MainForm::connectMtcDisplay()
{
    m_pnlMTCTime = findChild<QLabel *>(QStringLiteral("pnlMTCTime"));
    SettingsStore &s = settingsStore();
    for (SettingKey key : {SettingKey::UseMTC, SettingKey::MtcDisplayColor})
        s.onChanged(key, this, [this] { showMtcLook(); });
    // Each strip shows its start cue or its info text.
    const auto showCueLabels = [this] {
        const bool cue = settingsStore().flag(SettingKey::ShowMtcOnMain);
        for (ChannelPanel &p : m_panels) {
            p.lblMTCstart->setVisible(cue);
            p.lblChannelInfo->setVisible(!cue);
        }
    };
    s.onChanged(SettingKey::ShowMtcOnMain, this, showCueLabels);
    showCueLabels();
    showMtcLook();
}

void MainForm::showMtcLook()
{
    const SettingsStore &s = settingsStore();
    const QColor colour = s.colour(SettingKey::MtcDisplayColor);
    const auto paint = [](QLabel *label, const QColor &c) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, c);
        label->setPalette(palette);
    };
    // The time code display is grey while reception is off.
    if (m_pnlMTCTime)
        paint(m_pnlMTCTime, s.flag(SettingKey::UseMTC) ? colour : QColor(0x80, 0x80, 0x80));
    for (ChannelPanel &p : m_panels)
        paint(p.lblMTCstart, colour);
}

void MainForm::setMTCTimeCaption(const QString &text)
{
    if (m_pnlMTCTime)
        m_pnlMTCTime->setText(text);
}
