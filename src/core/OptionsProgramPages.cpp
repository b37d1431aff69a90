/*
 * Builds the interface and touch screen pages of the Options dialog and computes the automatic
 * touch panel position. Controls are created with object names and bound to settings-store keys
 * through the binding helpers. Colour, font and position actions write store keys rather than
 * widgets, and handlers registered with onChanged react when those keys change. The interface page
 * also drives the language switch, which rebuilds captions, tool tips and the page tree, and
 * writes the chosen language to the file at once. Each page ends by registering a setCaptions list
 * keyed by the same object names.
 */
#include "core/OptionsPages.h"

#include "core/Helpers.h"
#include "core/OptionBindings.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/LanguageSeam.h"
#include "platform/ui/UiService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {

using K = SettingKey;

// Takes the name as a QString, so names built at run time, such as the numbered Select buttons,
// can be used.
template<typename T, typename... Args>
T *named(const QString &name, Args &&...args)
{
    auto *widget = new T(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

// A radio button with its untranslated caption; Qt makes radio buttons that share a parent
// exclusive, so each group box holds one choice.
QRadioButton *option(const QString &name, const char *caption, QWidget *parent)
{
    return named<QRadioButton>(name, QString::fromUtf8(caption), parent);
}

// One row of the colour grid: the object names of the swatch panel and the label, the label text,
// the colour key and the optional flash box name.
struct ColourRow
{
    const char *panel;
    const char *label;
    const char *caption;
    K key;
    const char *flashBox;   // nullptr: no flash box beside it
};

// Row order is grid order. The rows that have a flash box must stay the first three, in the order
// of kFlashKeys, because the loop pairs row i with kFlashKeys[i]; a flash box on row 3 or 4 would
// index past that array.
constexpr std::array<ColourRow, 5> kColours{{
    {"pnlButtonColorPlay", "lblButtonPlay", "Play:", K::ButtonColorPlayNew, "chkFlashStatePlay"},
    {"pnlButtonColorPause", "lblButtonPause", "Pause:", K::ButtonColorPause, "chkFlashStatePause"},
    {"pnlButtonColorEnd", "lblButtonEnd", "End:", K::ButtonColorEnd, "chkFlashStateEnd"},
    {"pnlButtonColorStop", "lblButtonStop", "Stop:", K::ButtonColorStopNew, nullptr},
    {"pnlButtonColorText", "lblButtonText", "Text:", K::ButtonColorText, nullptr},
}};

// Flash flags for Play, Pause and End, in the same order as those rows in kColours.
const std::array<K, 3> kFlashKeys{K::FlashStatePlay, K::FlashStatePause, K::FlashStateEnd};

} // namespace

// Example: a primary screen 1920 pixels wide gives 1920 × kTwipsPerPixel twips, which puts the
// panel's left edge at that screen's right edge.
int touchAutoPositionTwips(int screenWidthPixels)
{
    return screenWidthPixels * kTwipsPerPixel;
}

// Interface page: the countdown and tool-tip boxes, start-up resizing, the play button colour grid
// with its end signal row, and the language choice.
void buildInterfacePage(Options &options)
{
    QFrame *page = options.frmOptionsInterface;
    auto *layout = new QVBoxLayout(page);

    auto *countdown = named<QCheckBox>(QStringLiteral("chkShowCountdown"),
                                       QStringLiteral("Duration display shows countdown"), page);
    auto *tooltips = named<QCheckBox>(QStringLiteral("chkTooltips"),
                                      QStringLiteral("Show Tooltips"), page);
    bindCheck(countdown, K::CountDown);
    bindCheck(tooltips, K::ToolTips);
    layout->addWidget(countdown);
    layout->addWidget(tooltips);
    // Whether the main window is sized for the screen, at start only: nothing acts now.
    auto *resizingFrame = named<QGroupBox>(QStringLiteral("frmResizing"),
                                           QStringLiteral("Resizing"), page);
    auto *resizingRow = new QHBoxLayout(resizingFrame);
    const std::vector<QRadioButton *> resizing{
        option(QStringLiteral("opt_Resizing_0"), "On", resizingFrame),
        option(QStringLiteral("opt_Resizing_1"), "Off", resizingFrame)};
    for (QRadioButton *b : resizing)
        resizingRow->addWidget(b);
    resizingRow->addStretch(1);
    // The first radio maps to stored "1" and the second to "0", so a stored "1" checks On.
    bindOptions(resizing, K::Resizing, {QStringLiteral("1"), QStringLiteral("0")});
    layout->addWidget(resizingFrame);

    auto *colours = named<QGroupBox>(QStringLiteral("frmPlayButtonColor"),
                                     QStringLiteral("PLAY Button Color"), page);
    auto *grid = new QGridLayout(colours);
    // Row i of kColours fills grid row i: label in column 0, swatch in column 1, Select button in
    // column 2 and, on the first three rows, a flash box in column 3.
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        const ColourRow &row = kColours[i];
        const int r = int(i);
        grid->addWidget(named<QLabel>(QString::fromUtf8(row.label), QString::fromUtf8(row.caption),
                                      colours),
                        r, 0);
        auto *panel = named<QFrame>(QString::fromUtf8(row.panel), colours);
        panel->setFrameShape(QFrame::Box);
        panel->setMinimumSize(60, 20);
        // The swatch shows the key's colour through its binding; the Select button never paints
        // it, it only writes the store.
        bindColourPanel(panel, row.key);
        grid->addWidget(panel, r, 1);
        // Buttons are numbered 0 to 4 by row, and the setCaptions list below repeats each of those
        // names.
        auto *select = named<QPushButton>(QStringLiteral("btnButtonColorSelect_%1").arg(i),
                                          QStringLiteral("Select"), colours);
        grid->addWidget(select, r, 2);
        const K key = row.key;
        // The colour dialog starts at the stored colour; a cancelled or invalid choice leaves the
        // key unchanged.
        QObject::connect(select, &QPushButton::clicked, panel, [key, &options] {
            const std::optional<QColor> chosen =
                ui::service().colour(settingsStore().colour(key), &options);
            if (chosen && chosen->isValid())
                settingsStore().setColour(key, *chosen);
        });
        if (row.flashBox) {
            auto *flash = named<QCheckBox>(QString::fromUtf8(row.flashBox), QStringLiteral("Flash"),
                                           colours);
            bindCheck(flash, kFlashKeys[i]);
            grid->addWidget(flash, r, 3);
        }
    }
    // The reset button sits on grid row 5, just below the last colour row, in the Select column.
    auto *reset = named<QPushButton>(QStringLiteral("btnResetColors"),
                                     QStringLiteral("Default colors"), colours);
    grid->addWidget(reset, int(kColours.size()), 2);
    QObject::connect(reset, &QPushButton::clicked, reset, [&options] {
        const ui::Answer answer =
            ui::message(Options::tr("Reset all colors to their default values?"),
                        Options::tr("PLAY button color"), ui::Icon::Question,
                        ui::Buttons::OkCancel, &options);
        if (answer != ui::Answer::Ok)
            return;
        // Only the five colour keys go back to their default stored text; the flash flags keep
        // their values.
        for (const ColourRow &row : kColours)
            settingsStore().setFromStoredText(row.key, settingInfo(row.key).defaultText);
    });

    auto *endSignal = named<QCheckBox>(QStringLiteral("chkShowEndSignal"),
                                       QStringLiteral("Show 'End' signal"), colours);
    bindCheck(endSignal, K::ShowEndSignal);
    auto *range = steppedSpin(10, 60, 10, colours);
    range->setObjectName(QStringLiteral("updEndSignalRange"));
    bindSpin(range, K::EndSignalRange);
    // Shows the stored end signal range as a number, set once now and again on every change of the
    // key; the label is the handler's context.
    auto *rangeText = named<QLabel>(QStringLiteral("lblEndSignalRange"), colours);
    const auto showRange = [rangeText] {
        rangeText->setText(QString::number(settingsStore().number(K::EndSignalRange)));
    };
    showRange();
    settingsStore().onChanged(K::EndSignalRange, rangeText, showRange);
    auto *endRow = new QHBoxLayout;
    endRow->addWidget(endSignal);
    endRow->addWidget(named<QLabel>(QStringLiteral("lblEndSignalRangeInSec"),
                                    QStringLiteral("'End' signal range in seconds:"), colours));
    endRow->addWidget(range);
    endRow->addWidget(rangeText);
    endRow->addStretch(1);
    // The end signal row spans all four columns on grid row 6, below the reset button.
    grid->addLayout(endRow, int(kColours.size()) + 1, 0, 1, 4);
    layout->addWidget(colours);

    auto *language = named<QGroupBox>(QStringLiteral("frmLanguage"), QStringLiteral("Language"),
                                      page);
    auto *languageRow = new QHBoxLayout(language);
    const std::vector<QRadioButton *> languages{
        option(QStringLiteral("opt_language_0"), "English", language),
        option(QStringLiteral("opt_language_1"), "Deutsch", language)};
    for (QRadioButton *b : languages)
        languageRow->addWidget(b);
    languageRow->addStretch(1);
    // Stored "english" checks the first radio and "deutsch" the second, the same two values that
    // fillOptionsTree accepts.
    bindOptions(languages, K::Language, {QStringLiteral("english"), QStringLiteral("deutsch")});
    layout->addWidget(language);
    layout->addStretch(1);

    // Every caption, tool tip and the page tree follow the language at once, the loader's
    // choice at start included; the tool tips also follow their switch.
    const auto switchLanguage = [] {
        // Captions and tool tips are rebuilt first, then the page tree is rebuilt for the language
        // read from globals(), not from the store.
        LanguageSeam &texts = seams().language();
        texts.SetLanguageCaptions();
        texts.SetLanguageTooltips();
        texts.BuildOptionsTree(globals().Language);
    };
    settingsStore().onChanged(K::Language, page, switchLanguage);
    // Choosing the language in force runs the switch again, as a change does. The choice is
    // written at once: the program may end with the dialog still open, which saves nothing
    // else, and the next start reads the language before any window exists.
    for (QRadioButton *b : languages) {
        // Shared by this button's two handlers: pressed records whether the button was already
        // checked before the click.
        auto chosenBefore = std::make_shared<bool>(false);
        QObject::connect(b, &QRadioButton::pressed, page,
                         [b, chosenBefore] { *chosenBefore = b->isChecked(); });
        // Clicking the radio that is already checked changes no store value, so no announcement
        // would run the switch; the recorded state lets this handler run it directly. A click on
        // the other radio changes the key, and the onChanged handler above does the switch.
        QObject::connect(b, &QRadioButton::clicked, page, [chosenBefore, switchLanguage] {
            if (*chosenBefore)
                switchLanguage();
            // The key is written on every click, whether or not its value changed.
            settingsStore().writeKey(K::Language);
        });
    }
    // Turning tool tips on or off reapplies the tool tips of the language in force.
    settingsStore().onChanged(K::ToolTips, page, [] { seams().language().SetLanguageTooltips(); });

    // "Play:", "Pause:", "Text:" and the two languages' own names read the same in both.
    retranslateWith(page, [page] {
        setCaptions(*page, {{"frmLanguage", Options::tr("Language")},
                            {"chkTooltips", Options::tr("Show Tooltips")},
                            {"chkShowCountdown", Options::tr("Duration display shows countdown")},
                            {"frmResizing", Options::tr("Resizing")},
                            {"opt_Resizing_0", Options::tr("On")},
                            {"opt_Resizing_1", Options::tr("Off")},
                            {"frmPlayButtonColor", Options::tr("PLAY Button Color")},
                            {"lblButtonEnd", Options::tr("End:")},
                            {"lblButtonStop", Options::tr("Stop:")},
                            {"btnButtonColorSelect_0", Options::tr("Select")},
                            {"btnButtonColorSelect_1", Options::tr("Select")},
                            {"btnButtonColorSelect_2", Options::tr("Select")},
                            {"btnButtonColorSelect_3", Options::tr("Select")},
                            {"btnButtonColorSelect_4", Options::tr("Select")},
                            {"chkFlashStatePlay", Options::tr("Flash")},
                            {"chkFlashStatePause", Options::tr("Flash")},
                            {"chkFlashStateEnd", Options::tr("Flash")},
                            {"btnResetColors", Options::tr("Default colors")},
                            {"chkShowEndSignal", Options::tr("Show 'End' signal")},
                            {"lblEndSignalRangeInSec",
                             Options::tr("'End' signal range in seconds:")}});
    });
}

// Touch screen page: the start-up box, the play button font and caption style, the panel position
// with its twips field, and the panel resolution.
void buildTouchscreenPage(Options &options)
{
    QFrame *page = options.frmOptionsTouchscreen;
    auto *layout = new QVBoxLayout(page);
    auto *onStart = named<QCheckBox>(QStringLiteral("chkShowTouchScreenOnStartup"),
                                     QStringLiteral("Show Touch Screen on start up"), page);
    bindCheck(onStart, K::ShowTouchScreenOnStartup);
    layout->addWidget(onStart);

    auto *buttons = named<QGroupBox>(QStringLiteral("frmTouchButtons"),
                                     QStringLiteral("Play Butons"), page);
    auto *buttonBox = new QVBoxLayout(buttons);
    auto *font = named<QPushButton>(QStringLiteral("btnTPlayFontSelect"),
                                    QStringLiteral("Select Font and Colour"), buttons);
    buttonBox->addWidget(font, 0, Qt::AlignLeft);
    const std::vector<QRadioButton *> captions{
        option(QStringLiteral("optTouchPlayButtonsText_0"), "Display Numbers and Names", buttons),
        option(QStringLiteral("optTouchPlayButtonsText_1"), "Display Names only", buttons)};
    for (QRadioButton *b : captions)
        buttonBox->addWidget(b);
    // Stored "0" checks numbers and names, and stored "1" checks names only.
    bindOptions(captions, K::TouchPlayButtonsText, {QStringLiteral("0"), QStringLiteral("1")});
    layout->addWidget(buttons);

    // Font, then colour: cancelling either question changes nothing.
    QObject::connect(font, &QPushButton::clicked, font, [&options] {
        SettingsStore &s = settingsStore();
        // The font dialog starts from the stored family, point size, bold and italic flags.
        QFont initial(s.text(K::TouchScreenFontName));
        initial.setPointSizeF(s.size(K::TouchScreenFontSize));
        initial.setBold(s.flag(K::TouchScreenFontBold));
        initial.setItalic(s.flag(K::TouchScreenFontItalic));
        const std::optional<QFont> chosenFont = ui::service().font(initial, &options);
        if (!chosenFont)
            return;
        const std::optional<QColor> chosenColour =
            ui::service().colour(s.colour(K::TouchScreenFontColor), &options);
        if (!chosenColour || !chosenColour->isValid())
            return;
        s.setText(K::TouchScreenFontName, chosenFont->family());
        // QFont reports a point size of -1 when its size was set in pixels; such a size is not
        // stored, and the old one stays.
        if (chosenFont->pointSizeF() > 0)
            s.setSize(K::TouchScreenFontSize, chosenFont->pointSizeF());
        s.setFlag(K::TouchScreenFontBold, chosenFont->bold());
        s.setFlag(K::TouchScreenFontItalic, chosenFont->italic());
        s.setColour(K::TouchScreenFontColor, *chosenColour);
    });

    auto *position = named<QGroupBox>(QStringLiteral("frmTouchDualView"),
                                      QStringLiteral("Dual View setup"), page);
    auto *positionGrid = new QGridLayout(position);
    auto *where = named<QComboBox>(QStringLiteral("cmbTouchScreenPosition"), position);
    where->addItems({QStringLiteral("Main"), QStringLiteral("Auto"), QStringLiteral("Manual!")});
    auto *twips = named<QLineEdit>(QStringLiteral("txtTouchTwips"), position);
    auto *set = named<QPushButton>(QStringLiteral("cmdTwipsSet"), QStringLiteral("Set"), position);
    positionGrid->addWidget(named<QLabel>(QStringLiteral("lblTouchScreenPosition"),
                                          QStringLiteral("Touch Screen Position:"), position),
                            0, 0);
    positionGrid->addWidget(where, 0, 1);
    positionGrid->addWidget(named<QLabel>(QStringLiteral("lblTouchTwips"),
                                          QStringLiteral("Twips:"), position),
                            1, 0);
    positionGrid->addWidget(twips, 1, 1);
    positionGrid->addWidget(set, 1, 2);
    positionGrid->setColumnStretch(3, 1);
    bindIndex(where, K::TouchScreenPosition);
    // Of the code shown, only the Set button copies the field's text into the store.
    showStoredText(twips, K::TouchScreenPositionTwips);
    layout->addWidget(position);
    // The stored position is the panel's left edge; the panel follows it.
    const auto place = [twips, set] {
        SettingsStore &s = settingsStore();
        const int item = s.number(K::TouchScreenPosition);
        // Main stores 0. Auto stores the primary screen's width in twips, or 0 when there is no
        // primary screen. Manual keeps the stored number and is the only choice that enables the
        // field and Set. Example: choosing Auto on a screen 1280 pixels wide stores 1280 ×
        // kTwipsPerPixel.
        if (item == 0) {
            s.setText(K::TouchScreenPositionTwips, QStringLiteral("0"));
        } else if (item == 1) {
            const QScreen *screen = QGuiApplication::primaryScreen();
            const int width = screen ? screen->geometry().width() : 0;
            s.setText(K::TouchScreenPositionTwips, QString::number(touchAutoPositionTwips(width)));
        }
        twips->setEnabled(item == 2);
        set->setEnabled(item == 2);
    };
    // Runs once so the stored position and the enabled state match the stored item, then again on
    // every change of the item.
    place();
    settingsStore().onChanged(K::TouchScreenPosition, twips, place);
    QObject::connect(set, &QPushButton::clicked, twips, [twips] {
        // The field's text is reduced to a number by leadingNumber before it is stored.
        settingsStore().setText(K::TouchScreenPositionTwips,
                                QString::number(leadingNumber(twips->text())));
        // An equal number leaves the store as it was; the field shows it as stored.
        twips->setText(settingsStore().text(K::TouchScreenPositionTwips));
    });

    auto *resolution = named<QGroupBox>(QStringLiteral("frmTFTResolution"),
                                        QStringLiteral("TFT Resolution"), page);
    auto *resolutionRow = new QHBoxLayout(resolution);
    const std::vector<QRadioButton *> sizes{
        option(QStringLiteral("optTFTResolution_0"), "800 x 600", resolution),
        option(QStringLiteral("optTFTResolution_1"), "1024 x 768", resolution)};
    for (QRadioButton *b : sizes)
        resolutionRow->addWidget(b);
    resolutionRow->addStretch(1);
    // Stored "0" checks 800 x 600 and stored "1" checks 1024 x 768.
    bindOptions(sizes, K::TouchScreenResolution, {QStringLiteral("0"), QStringLiteral("1")});
    layout->addWidget(resolution);
    layout->addStretch(1);

    // The position labels and the resolutions read the same in both languages.
    retranslateWith(page, [page] {
        setCaptions(*page,
                    {{"chkShowTouchScreenOnStartup", Options::tr("Show Touch Screen on start up")},
                     {"frmTFTResolution", Options::tr("TFT Resolution")},
                     {"frmTouchButtons", Options::tr("Play Buttons")},
                     {"optTouchPlayButtonsText_0", Options::tr("Display Numbers and Names")},
                     {"optTouchPlayButtonsText_1", Options::tr("Display Names only")},
                     {"btnTPlayFontSelect", Options::tr("Select Font and Colour")},
                     {"frmTouchDualView", Options::tr("Dual View Setup")},
                     {"cmdTwipsSet", Options::tr("Set")}});
    });
}
