#include "mainwindow/MainForm.h"
#include "mainwindow/StripTexts.h"

#include "core/Helpers.h"
#include "core/SettingsStore.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// What the main window shows of the Options settings follows the store: a setting changed in
// the dialog, by another window or by the loader at start shows here at once.

namespace {

constexpr int kLogTab = 4;

} // namespace

void MainForm::followOptionSettings()
{
    SettingsStore &s = settingsStore();
    // A new stop colour paints every channel at once, whatever it plays; the colour timer
    // brings playing channels back to their state's colour.
    s.onChanged(SettingKey::ButtonColorStopNew, this, [this] {
        const QColor stop = settingsStore().colour(SettingKey::ButtonColorStopNew);
        for (int c = 0; c < kChannelCount; ++c)
            PlayButtonColor(c, stop);
    });
    // The text colour keeps each button's state colour; a button not painted yet (the load
    // at start comes first) takes the stop colour.
    s.onChanged(SettingKey::ButtonColorText, this, [this] {
        const QColor stop = settingsStore().colour(SettingKey::ButtonColorStopNew);
        for (int c = 0; c < kChannelCount; ++c) {
            const QColor shown = playButtonColour(c);
            PlayButtonColor(c, shown.isValid() ? shown : stop);
        }
    });
    s.onChanged(SettingKey::ShowPaths, this, [this] {
        for (int c = 0; c < kChannelCount; ++c)
            soundListChanged(c);
    });
    s.onChanged(SettingKey::Logging, this, [this] { showLogging(); });
    auto *logSwitch = findChild<QCheckBox *>(QStringLiteral("chkLogEnable"));
    connect(logSwitch, &QCheckBox::clicked, this,
            [](bool on) { settingsStore().setFlag(SettingKey::Logging, on); });
    showLogging();
}

void MainForm::showLogging()
{
    const bool on = settingsStore().flag(SettingKey::Logging);
    auto *logSwitch = findChild<QCheckBox *>(QStringLiteral("chkLogEnable"));
    if (logSwitch)
        logSwitch->setChecked(on);
    const QString caption = on ? tr("Log (active)") : QStringLiteral("Log");
    m_channelTabs->setTabText(kLogTab, caption);
}
