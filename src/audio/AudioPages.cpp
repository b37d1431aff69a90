/*
 * Builds the Audio and Output Devices pages of the Options dialog and keeps their widgets in step
 * with the settings store. Each widget gets an object name through named(), and the retranslate
 * callbacks later find captions by those same names. Most controls read the store and write to it
 * through bind helpers, or through onChanged callbacks that redraw a label when a key changes.
 * Engine-facing actions run only on an explicit operator step: a Set click, a Yes answer or a
 * device picked from the list. fillPreviewDeviceList lets the engine refill the device list of a
 * dialog that is already built.
 */
#include "audio/AudioPages.h"

#include "audio/ChannelClock.h"
#include "audio/ChannelControls.h"
#include "audio/EngineSettings.h"
#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/OptionBindings.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MediaToolsSeam.h"
#include "platform/ui/UiService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using K = SettingKey;

// Creates the widget and sets its object name in one call; setCaptions, findChild and the stored
// option names all look widgets up by these names, so renaming one here breaks those lookups.
template <typename T, typename... Args>
T *named(const QString &name, Args &&...args)
{
    auto *widget = new T(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

// A row of option buttons named name_0, name_1, ... bound to the key's stored texts; a click
// of the operator's mouse on any of them runs warn.
std::vector<QRadioButton *> optionRow(QWidget *parent, QBoxLayout *layout, const char *name,
                                      const QStringList &captions, K key,
                                      const QStringList &storedTexts,
                                      std::function<void()> warn = {},
                                      UnnamedOption other = UnnamedOption::KeepsOption)
{
    std::vector<QRadioButton *> buttons;
    // Captions and storedTexts pair up by index, so button i stands for storedTexts[i]; for
    // example "48 KHz" is button 1 and goes with "48000".
    for (qsizetype i = 0; i < captions.size(); ++i) {
        // The index suffix gives names such as optAudioDeviceSelection_0, which the retranslate
        // lists address directly.
        auto *b = named<QRadioButton>(QString::fromLatin1(name) + QStringLiteral("_%1").arg(i),
                                      captions[i], parent);
        layout->addWidget(b);
        // With no warn function, clicks show no message.
        if (warn)
            onMouseRelease(b, warn);
        buttons.push_back(b);
    }
    // The stretch after the buttons keeps them packed to the left of the row.
    layout->addStretch(1);
    bindOptions(buttons, key, storedTexts, other);
    return buttons;
}

// A frame with a length in milliseconds that takes effect with its Set button: the spin box shows the
// setting, the label the spin box, and Set stores it and writes its key at once.
QGroupBox *lengthFrame(QWidget *page, const char *frameName, const char *caption,
                       const char *spinName, const char *labelName, const char *buttonName,
                       int minimum, int maximum, int step, K key, std::function<void()> set)
{
    // Used for Buffer Size (100 to 2000 ms in steps of 50) and Preload Size (500 to 3000 ms in
    // steps of 500).
    auto *parent = named<QGroupBox>(QString::fromLatin1(frameName), QString::fromUtf8(caption),
                                    page);
    auto *row = new QHBoxLayout(parent);
    QSpinBox *spin = steppedSpin(minimum, maximum, step, parent);
    spin->setObjectName(QString::fromLatin1(spinName));
    auto *label = named<QLabel>(QString::fromLatin1(labelName), parent);
    auto *button =
        named<QPushButton>(QString::fromLatin1(buttonName), QStringLiteral("Set"), parent);
    // The label follows the spin box as it is edited, for example 250 becomes "250 msec.", while
    // the store is not touched until Set is clicked.
    const auto showLabel = [spin, label] {
        label->setText(QString::number(spin->value()) + QStringLiteral(" msec."));
    };
    // Blocking the spin's signals while loading the stored value stops valueChanged from firing;
    // the label is then redrawn directly instead.
    const auto showSetting = [spin, key, showLabel] {
        const QSignalBlocker quiet(spin);
        spin->setValue(settingsStore().number(key));
        showLabel();
    };
    showSetting();
    // Any later change to the key, from anywhere, reloads the spin box and the label.
    settingsStore().onChanged(key, spin, showSetting);
    QObject::connect(spin, &QSpinBox::valueChanged, label, showLabel);
    // The connection uses spin as its context, so it goes away with the spin box.
    QObject::connect(button, &QPushButton::clicked, spin, [spin, key, set = std::move(set)] {
        // The order matters: the value is stored first, so set() already sees it, and the key is
        // written only after set() has run.
        settingsStore().setNumber(key, spin->value());
        set();
        settingsStore().writeKey(key);
    });
    row->addWidget(spin);
    row->addWidget(label);
    row->addWidget(button);
    row->addStretch(1);
    return parent;
}

void buildAudioPage(Options &options)
{
    // Builds into the frame the dialog already owns; every group box is a child of that page.
    QFrame *page = options.frmOptionsAudio;
    auto *layout = new QVBoxLayout(page);

    auto *rate = named<QGroupBox>(QStringLiteral("frmSampleRate"),
                                  QStringLiteral("Playback Sample Rate"), page);
    optionRow(
        rate, new QHBoxLayout(rate), "opt_SampleRate",
        {QStringLiteral("44.1 KHz"), QStringLiteral("48 KHz"), QStringLiteral("96 KHz"),
         QStringLiteral("192 KHz")},
        K::SampleRate,
        {QStringLiteral("44100"), QStringLiteral("48000"), QStringLiteral("96000"),
         QStringLiteral("192000")},
        [&options] {
            // The message opens only on a mouse release over one of the rate buttons; the new rate
            // is still stored through the binding.
            ui::message(
                QCoreApplication::translate(
                    "AudioPages", "You must restart Lumora for the changes to take effect!"),
                QCoreApplication::translate("AudioPages", "Playback Sample Rate"),
                ui::Icon::Exclamation, ui::Buttons::Ok, &options);
        },
        // Any other rate is asked of the devices as it stands (0: each device's own):
        // no option names it.
        UnnamedOption::ChecksNone);
    layout->addWidget(rate);

    auto *bits = named<QGroupBox>(QStringLiteral("frmBitResolution"),
                                  QStringLiteral("Internal Bit Resolution"), page);
    optionRow(bits, new QHBoxLayout(bits), "opt_BitResolution",
              {QStringLiteral("16 Bit"), QStringLiteral("32 Bit")}, K::BitResolution,
              {QStringLiteral("16"), QStringLiteral("32")}, [&options] {
                  ui::message(QCoreApplication::translate(
                                  "AudioPages",
                                  "You must reload your sounds for the changes to take effect!"),
                              QCoreApplication::translate("AudioPages", "Internal Bit Resolution"),
                              ui::Icon::Exclamation, ui::Buttons::Ok, &options);
              });
    layout->addWidget(bits);

    // Streams made from now on take the new length; the ones loaded keep theirs, as the
    // message says.
    auto *bufferSize = lengthFrame(
        page, "frmBufferSize", "Buffer Size", "updBufferSize", "lblBufferSize", "cmdSetBufferSize",
        100, 2000, 50, K::BufferSize, [&options] {
                  // Runs from the Set click, after the new value is stored and before the key is
                  // written.
                  const LMAEngine &e = lmaEngine();
                  for (int i = 1; i <= e.DeviceCount; ++i)
                      LMA__SetBufferSize(e.BufferSize);
                  // The text is translated as two halves joined by a line break.
                  ui::message(QCoreApplication::translate("AudioPages",
                                                          "New buffer size will be used after") +
                                  QStringLiteral("\r\n") +
                                  QCoreApplication::translate(
                                      "AudioPages", "reloading all sounds or the Preset!"),
                              QCoreApplication::translate("AudioPages", "Set Buffer size"),
                              ui::Icon::Information, ui::Buttons::Ok, &options);
              });
    auto *preloadSize = lengthFrame(
        page, "frmPreloadSize", "Preload Size", "updPreloadSize", "lblPreloadSize",
        "cmdSetPreloadSize", 500, 3000, 500, K::PreBufferSize, [&options] {
                  ui::message(QCoreApplication::translate("AudioPages",
                                                          "New preload size will be used after") +
                                  QStringLiteral("\r\n") +
                                  QCoreApplication::translate(
                                      "AudioPages", "reloading all sounds or the Preset!"),
                              QCoreApplication::translate("AudioPages", "Set Preload size"),
                              ui::Icon::Information, ui::Buttons::Ok, &options);
              });
    layout->addWidget(bufferSize);
    layout->addWidget(preloadSize);

    auto *level = named<QGroupBox>(QStringLiteral("frmDefaultVolume"),
                                   QStringLiteral("Default Volume"), page);
    auto *levelRow = new QHBoxLayout(level);
    auto *volume = named<QSpinBox>(QStringLiteral("updDefaultVolume"), level);
    // The default level is limited to -20 through 0 dB.
    volume->setRange(-20, 0);
    bindSpin(volume, K::DefaultVolume);
    auto *volumeText = named<QLabel>(QStringLiteral("lblDefaultVolume"), level);
    // The label shows the stored setting, not the spin box, so it changes only once the binding
    // has written the key.
    const auto showVolume = [volumeText] {
        volumeText->setText(QString::number(settingsStore().number(K::DefaultVolume)) +
                            QStringLiteral(" dB"));
    };
    showVolume();
    settingsStore().onChanged(K::DefaultVolume, volumeText, showVolume);
    auto *apply =
        named<QPushButton>(QStringLiteral("btnDefaultVolume"), QStringLiteral("Set"), level);
    // The question quotes the label text, for example "-6 dB"; SetDefaultVolumes runs only on a
    // Yes answer.
    QObject::connect(apply, &QPushButton::clicked, apply, [volumeText, &options] {
        const ui::Answer answer = ui::message(
            QCoreApplication::translate("AudioPages", "Set the level of all 32 channels to %1")
                .arg(volumeText->text()),
            QCoreApplication::translate("AudioPages", "Default Level"), ui::Icon::Question,
            ui::Buttons::YesNo, &options);
        if (answer == ui::Answer::Yes)
            SetDefaultVolumes();
    });
    levelRow->addWidget(volume);
    levelRow->addWidget(volumeText);
    levelRow->addWidget(apply);
    levelRow->addStretch(1);
    layout->addWidget(level);

    auto *clickFix = named<QCheckBox>(QStringLiteral("chk_ClickFix"),
                                      QStringLiteral("Remove clicks on sound start"), page);
    // When this flag is set, SoundStopped reloads a stopped channel's sound from its file and
    // applies its settings again, but only for a channel with no start offset.
    bindCheck(clickFix, K::ClickFix);
    layout->addWidget(clickFix);
    layout->addStretch(1);

    // The page's own title, the rates and the resolutions read the same in both languages.
    retranslateWith(page, [page] {
        setCaptions(*page, {{"frmSampleRate", Options::tr("Playback Sample Rate")},
                            {"frmBitResolution", Options::tr("Internal Bit Resolution")},
                            {"chk_ClickFix", Options::tr("Remove clicks on sound start")},
                            {"frmDefaultVolume", Options::tr("Default Volume")},
                            {"btnDefaultVolume", Options::tr("Set")},
                            {"frmBufferSize", Options::tr("Buffer Size")},
                            {"cmdSetBufferSize", Options::tr("Set")},
                            {"frmPreloadSize", Options::tr("Preload Size")},
                            {"cmdSetPreloadSize", Options::tr("Set")}});
    });

    // Switching the countdown off shows the full lengths again at once; switching it on waits
    // for the next refresh of the time displays.
    settingsStore().onChanged(K::CountDown, page, [] {
        if (settingsStore().flag(K::CountDown))
            return;
        for (int c = 0; c < kChannelCount; ++c) {
            // Channels without a loaded sound are skipped, so they tell no length.
            if (!channelModel().ChannelLoaded[c])
                continue;
            // Only the cause and the length are filled in: the displays are told the whole length
            // again, not a position.
            ChannelPosition whole;
            whole.cause = ChannelPosition::LengthShown;
            whole.length = LMA__Channel_GetLengthInSec(c);
            tellPosition(c, whole);
        }
    });
}

// The engine's devices in list order, the preview device of the settings selected.
void fillDeviceList(QComboBox *list)
{
    const LMAEngine &e = lmaEngine();
    const QString chosen = settingsStore().text(K::PreviewDevice);
    // Blocks the combo box's signals while it is cleared, refilled and reselected.
    const QSignalBlocker quiet(list);
    list->clear();
    // Engine device names are read from index 1, so entry 0 is never listed; the second bound
    // stops the loop at the end of DeviceNames even if DeviceCount is larger.
    for (int i = 1; i <= e.DeviceCount && i < int(e.DeviceNames.size()); ++i)
        list->addItem(e.DeviceNames[std::size_t(i)]);
    // Of entries named alike, the last stays selected.
    int selected = -1;
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) == chosen)
            selected = i;
    }
    // With no matching name the index stays -1, so nothing is selected.
    list->setCurrentIndex(selected);
}

void buildOutputDevicesPage(Options &options)
{
    QFrame *page = options.frmOptionsOutputDevices;
    auto *layout = new QVBoxLayout(page);

    auto *listing = named<QGroupBox>(QStringLiteral("frmOutputDevices"),
                                     QStringLiteral("Output Device List"), page);
    auto *listingBox = new QVBoxLayout(listing);
    // One English text, worded apart in German for each switch: the disambiguation keeps them
    // two translations.
    struct Switch
    {
        const char *name;
        const char *caption;
        K key;
        struct
        {
            const char *source;
            const char *which;
        } restart;
    };
    // QT_TRANSLATE_NOOP3 only marks the text and its disambiguation for extraction; the
    // translation happens when the message is shown.
    const Switch switches[] = {
        {"chkDontListEmulated", "Don't list 'emulated' sound devices", K::NoEmulatedDevices,
         QT_TRANSLATE_NOOP3("AudioPages", "You must restart Lumora for the changes to take effect!",
                            "device list: emulated devices")},
        {"chkFirstPairOnly", "List first stereo pair only", K::FirstPairOnly,
         QT_TRANSLATE_NOOP3("AudioPages", "You must restart Lumora for the changes to take effect!",
                            "device list: first pair only")},
    };
    for (const Switch &s : switches) {
        auto *box =
            named<QCheckBox>(QString::fromLatin1(s.name), QString::fromUtf8(s.caption), listing);
        bindCheck(box, s.key);
        // Each box's lambda holds its own copy of the text pair, so each shows its own
        // translation.
        onMouseRelease(box, [restart = s.restart, &options] {
            ui::message(QCoreApplication::translate("AudioPages", restart.source, restart.which),
                        QStringLiteral("Sound Devices"), ui::Icon::Exclamation, ui::Buttons::Ok,
                        &options);
        });
        listingBox->addWidget(box);
    }
    layout->addWidget(listing);

    auto *selection = named<QGroupBox>(QStringLiteral("frmSelectOutputDevices"),
                                       QStringLiteral("Select Output Devices"), page);
    // Stores "0" for "by name" and "1" for "by number".
    optionRow(selection, new QHBoxLayout(selection), "optAudioDeviceSelection",
              {QStringLiteral("by name"), QStringLiteral("by number")}, K::AudioDeviceSelection,
              {QStringLiteral("0"), QStringLiteral("1")});
    layout->addWidget(selection);

    auto *preview = named<QGroupBox>(QStringLiteral("frmPreviewChannel"),
                                     QStringLiteral("Preview Channel"), page);
    auto *grid = new QGridLayout(preview);
    auto *device = named<QComboBox>(QStringLiteral("cmbPreviewOutputDevice"), preview);
    // Only the operator's own pick moves the preview: the list filled or selected by code
    // moves nothing.
    QObject::connect(device, &QComboBox::activated, device, [device](int index) {
        const QString name = device->itemText(index);
        LMA__Channel_ChangeDevice(kPreviewChannel, name, false);
        // Storing the name fires the PreviewDevice callback registered below, which refills the
        // list and reselects this name.
        settingsStore().setText(K::PreviewDevice, name);
    });
    auto *level = named<QSpinBox>(QStringLiteral("updPreviewOutputVolume"), preview);
    level->setRange(0, 100);
    bindSpin(level, K::PreviewVolume);
    auto *levelText = named<QLineEdit>(QStringLiteral("txtPreviewOutputVolume"), preview);
    levelText->setReadOnly(true);
    // Runs only when the PreviewVolume key changes; it pushes the level to the channel controls
    // and the media tools and redraws the text.
    const auto applyLevel = [levelText] {
        const int volume = settingsStore().number(K::PreviewVolume);
        channelControls().setPreviewVolume(volume);
        levelText->setText(ConvertVolToString(volume));
        seams().mediaTools().setPreviewLevel(volume);
    };
    // The first fill only sets the text; the level itself is not pushed anywhere until the key
    // changes.
    levelText->setText(ConvertVolToString(settingsStore().number(K::PreviewVolume)));
    settingsStore().onChanged(K::PreviewVolume, levelText, applyLevel);
    grid->addWidget(named<QLabel>(QStringLiteral("lblPreviewOutputDevice"),
                                  QStringLiteral("Output Device:"), preview),
                    0, 0);
    grid->addWidget(device, 0, 1, 1, 2);
    grid->addWidget(named<QLabel>(QStringLiteral("lblPreviewOutputVolume"),
                                  QStringLiteral("Level:"), preview),
                    1, 0);
    grid->addWidget(level, 1, 1);
    grid->addWidget(levelText, 1, 2);
    layout->addWidget(preview);
    layout->addStretch(1);

    // Fills the list once now; later changes to the PreviewDevice key refill it.
    fillDeviceList(device);
    settingsStore().onChanged(K::PreviewDevice, device, [device] { fillDeviceList(device); });

    retranslateWith(page, [page] {
        setCaptions(
            *page,
            {{"frmOutputDevices", Options::tr("Output Device List")},
             {"chkDontListEmulated", Options::tr("Don't list 'emulated' sound devices")},
             {"chkFirstPairOnly", Options::tr("List first stereo pair only")},
             {"frmSelectOutputDevices", Options::tr("Select Output Devices")},
             {"optAudioDeviceSelection_0", Options::tr("by name")},
             {"optAudioDeviceSelection_1", Options::tr("by number")},
             {"frmPreviewChannel", Options::tr("Preview Channel")},
             {"lblPreviewOutputDevice", Options::tr("Output Device:")},
             {"lblPreviewOutputVolume", Options::tr("Level:")}});
    });
}

} // namespace

// Does nothing when no Options dialog is loaded or when it has no list with this object name.
void fillPreviewDeviceList()
{
    Options *options = loadedOptions();
    if (auto *list = options
                         ? options->findChild<QComboBox *>(QStringLiteral("cmbPreviewOutputDevice"))
                         : nullptr)
        fillDeviceList(list);
}

void addAudioPages()
{
    // Each run of the builder builds both pages, the Audio page first.
    addOptionsPages(QStringLiteral("audio"), [](Options &options) {
        buildAudioPage(options);
        buildOutputDevicesPage(options);
    });
}
