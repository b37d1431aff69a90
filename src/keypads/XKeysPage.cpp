/*
 * Adds the keypad group to the Options page's USB remote frame and ties its controls to the
 * settings store and the keypad device. Four checkboxes are bound to settings. Mouse releases on
 * three of them run the open and close sequence and the Stick light handlers. The layout list and
 * the stored layout text follow each other and set the keypad's layout number. The single page
 * lives in a QPointer, and the free functions use it and do nothing while no page exists.
 */
#include "keypads/XKeysPage.h"

#include "keypads/KeypadDevice.h"
#include "keypads/KeypadReader.h"

#include "core/OptionBindings.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/ui/UiService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using K = SettingKey;

// The "settings page" disambiguation keeps this title apart from the reader's "unplugged" one for
// translators.
QString errorTitle()
{
    return QCoreApplication::translate("XKeys", "X-Keys USB Device Error", "settings page");
}

class XKeysPage final : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(XKeys)

public:
    explicit XKeysPage(QFrame *page);

    void retranslate();
    void chkXKeysEnableDevice_MouseUp();
    void chkXKeysStickLedsOn_MouseUp();
    void chkXKeysStickPlayLeds_MouseUp();

    QGroupBox *frame = nullptr;
    QCheckBox *enable = nullptr;
    QLabel *infoLabel = nullptr;
    QLineEdit *info = nullptr;
    QCheckBox *channelSelect = nullptr;
    QCheckBox *playLeds = nullptr;
    QCheckBox *ledsOn = nullptr;
    QLabel *layoutLabel = nullptr;
    QComboBox *layout = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Becomes null when the page, a child of the frame, is destroyed. buildXKeysPage can then build
// the page again, and the free functions stop using it.
QPointer<XKeysPage> g_page;

template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

XKeysPage::XKeysPage(QFrame *page) : QObject(page)
{
    // An existing vertical layout is reused. Otherwise a new one gets a stretch, so that inserting
    // before the last item keeps the group above the stretch.
    auto *outer = qobject_cast<QVBoxLayout *>(page->layout());
    if (!outer) {
        outer = new QVBoxLayout(page);
        outer->addStretch();
    }
    frame = named(new QGroupBox(page), "frmXKeysDevice");
    outer->insertWidget(outer->count() - 1, frame);
    auto *grid = new QGridLayout(frame);
    enable = named(new QCheckBox(frame), "chkXKeysEnableDevice");
    infoLabel = named(new QLabel(frame), "lblXKeyDeviceInfo");
    info = named(new QLineEdit(frame), "txtXKeysDeviceInfo");
    info->setReadOnly(true);
    channelSelect = named(new QCheckBox(frame), "chkXKeysChannelSelect");
    playLeds = named(new QCheckBox(frame), "chkXKeysStickPlayLeds");
    ledsOn = named(new QCheckBox(frame), "chkXKeysStickLedsOn");
    layoutLabel = named(new QLabel(frame), "lblXKeysLayout");
    layout = named(new QComboBox(frame), "cmbXKeysLayout");
    layout->addItems(settingInfo(K::XKeysLayout).choices);
    grid->addWidget(enable, 0, 0, 1, 2);
    grid->addWidget(infoLabel, 1, 0);
    grid->addWidget(info, 1, 1);
    grid->addWidget(channelSelect, 2, 0, 1, 2);
    grid->addWidget(playLeds, 3, 0, 1, 2);
    grid->addWidget(ledsOn, 4, 0, 1, 2);
    grid->addWidget(layoutLabel, 5, 0);
    grid->addWidget(layout, 5, 1);
    // Until a model that has them is opened.
    for (QWidget *w : {static_cast<QWidget *>(playLeds), static_cast<QWidget *>(ledsOn),
                       static_cast<QWidget *>(layoutLabel), static_cast<QWidget *>(layout)})
        w->setEnabled(false);

    bindCheck(enable, K::XKeysDevice);
    bindCheck(channelSelect, K::XKeysChannelSelect);
    bindCheck(playLeds, K::XKeysStickPlayLeds);
    bindCheck(ledsOn, K::XKeysStickLeds);
    onMouseRelease(enable, [this] { chkXKeysEnableDevice_MouseUp(); });
    onMouseRelease(ledsOn, [this] { chkXKeysStickLedsOn_MouseUp(); });
    onMouseRelease(playLeds, [this] { chkXKeysStickPlayLeds_MouseUp(); });

    // The layout list holds the stored text; every change of it, the loader's too, renumbers
    // the Professional's keys from the next report on.
    SettingsStore &store = settingsStore();
    const auto showLayout = [this] {
        // Text missing from the list leaves the selection as it is; an equal index is not set
        // again.
        const int i = layout->findText(settingsStore().text(K::XKeysLayout));
        if (i >= 0 && i != layout->currentIndex())
            layout->setCurrentIndex(i);
    };
    showLayout();
    store.onChanged(K::XKeysLayout, layout, showLayout);
    connect(layout, &QComboBox::currentTextChanged, this, [](const QString &item) {
        settingsStore().setText(K::XKeysLayout, item);
        KeypadDevice *device = keypadDevice();
        if (!device)
            return;
        // Only the two known texts set a layout number; any other text keeps the current one.
        if (item == QLatin1String("Standard"))
            device->keypad().XKeysLayoutNo = 0;
        else if (item == QLatin1String("Vertical Groups"))
            device->keypad().XKeysLayoutNo = 1;
    });
    // The first sync uses the index: entry 1 gives layout 1 and any other entry gives layout 0.
    if (KeypadDevice *device = keypadDevice())
        device->keypad().XKeysLayoutNo = layout->currentIndex() == 1 ? 1 : 0;

    // A language change on the frame relabels every control.
    frame->installEventFilter(this);
    retranslate();
}

bool XKeysPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frame && event->type() == QEvent::LanguageChange)
        retranslate();
    return QObject::eventFilter(watched, event);
}

void XKeysPage::retranslate()
{
    frame->setTitle(tr("X-Keys USB Device"));
    enable->setText(tr("Enable device"));
    infoLabel->setText(tr("Device info:"));
    channelSelect->setText(tr("'Play' button selects channel"));
    playLeds->setText(tr("Use LED's on 'Stick' as 'Play' indicators"));
    ledsOn->setText(tr("LED's on 'Stick' always ON"));
    layoutLabel->setText(tr("Key Layout:"));
}

void XKeysPage::chkXKeysEnableDevice_MouseUp()
{
    KeypadDevice *device = keypadDevice();
    ProgramState &g = globals();
    SettingsStore &store = settingsStore();
    if (!device)
        return;
    // Unchecking closes the device only while the reader runs. The stored flag is left to the
    // checkbox binding.
    if (!enable->isChecked()) {
        KeypadReader *reader = keypadReader();
        if (reader && reader->xkeysReaderEnabled()) {
            reader->setXKeysReaderEnabled(false);
            device->XKeysCloseDevice();
            g.XKeysActive = false;
        }
        return;
    }
    device->XKeysFindDevice();
    // A zero product id in the program state is taken to mean that discovery found no keypad.
    if (g.XKeysProductID == 0) {
        ui::message(tr("No X-Keys USB Device found!"), errorTitle(), ui::Icon::Critical);
        store.setFlag(K::XKeysDevice, false);
        g.XKeysActive = false;
        return;
    }
    if (device->openKeypad() == hid::kOk) {
        g.XKeysActive = true;
        return;
    }
    QString message = tr("Error while activating X-Keys USB device!");
    const QString permission = device->permissionText();
    // Only a refused open adds the permission line to the message.
    if (!permission.isEmpty())
        message += QLatin1Char('\n') + permission;
    ui::message(message, errorTitle(), ui::Icon::Critical);
    // After any failure the stored enable flag and the active flag are both cleared.
    store.setFlag(K::XKeysDevice, false);
    g.XKeysActive = false;
}

// Always-on lights and play-indicator lights exclude each other, so checking this box clears the
// play-light setting. The masks are raised only for one send and then cleared. Sends reach the
// device only while a Stick is in use.
void XKeysPage::chkXKeysStickLedsOn_MouseUp()
{
    KeypadDevice *device = keypadDevice();
    if (!device)
        return;
    xkeys::Keypad &pad = device->keypad();
    if (ledsOn->isChecked()) {
        settingsStore().setFlag(K::XKeysStickPlayLeds, false);
        pad.XKeysStickLedMask1 = 255;
        pad.XKeysStickLedMask2 = 63;
        pad.XKeysStickSetLeds(1);
        pad.XKeysStickLedMask1 = 0;
        pad.XKeysStickLedMask2 = 0;
    } else {
        pad.XKeysStickSetLeds(0);
    }
}

// The mirror of the handler above: checking clears the always-on setting, and unchecking changes
// nothing.
void XKeysPage::chkXKeysStickPlayLeds_MouseUp()
{
    // The colour timer takes the lights over; nothing is sent here.
    if (playLeds->isChecked())
        settingsStore().setFlag(K::XKeysStickLeds, false);
}

} // namespace

void buildXKeysPage(Options &dialog)
{
    // Builds at most one live page, and only when the dialog has the USB remote frame.
    if (g_page || !dialog.frmOptionsUSBRemote)
        return;
    g_page = new XKeysPage(dialog.frmOptionsUSBRemote);
}

void showXKeysDeviceInfo(const QString &info)
{
    if (g_page)
        g_page->info->setText(info);
}

// Only enables controls, never disables them, so controls enabled for one model stay enabled while
// the page lives.
void enableXKeysModelControls(bool professional, bool stick)
{
    if (!g_page)
        return;
    if (professional) {
        g_page->layoutLabel->setEnabled(true);
        g_page->layout->setEnabled(true);
    }
    if (stick) {
        g_page->playLeds->setEnabled(true);
        g_page->ledsOn->setEnabled(true);
    }
}
