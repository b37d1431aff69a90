/*
 * Builds the LR-1 group box inside the Options dialog's RS-232 remote column and binds its layout
 * buttons, hotkey and preset-list boxes and contrast spinner to settings. Operator clicks redraw
 * the panel, while loading a setting only changes the stored value. addLr1Page registers the
 * builder each time it is called, but installs the store handlers only on the first call. Those
 * handlers copy each stored value into EA9710Display, dialog or not. The single page lives in
 * g_page, whose QPointer turns null when the dialog frame deletes the page, so a later build can
 * make a new one.
 */
#include "panels/lr1/Lr1Page.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1HotkeyScreen.h"
#include "panels/lr1/Lr1MainScreen.h"
#include "panels/RemotePortPage.h"

#include "core/OptionBindings.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/StepSpinner.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QBoxLayout>

#include <array>

namespace {

using K = SettingKey;
using namespace lr1;

// Sets the object name and hands back the same pointer, so a widget can be created and named in
// one expression.
template <typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Parented to the RS-232 remote frame, so it is deleted with that frame rather than by hand.
class Lr1Page final : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Lr1Page)

public:
    explicit Lr1Page(Options &dialog);
    // The contrast callback captures this page; clearing it keeps the display from calling into a
    // deleted page.
    ~Lr1Page() override { setContrastShown({}); }

    void retranslate();

    QGroupBox *frame = nullptr;
    std::array<QRadioButton *, 4> layouts{};
    QCheckBox *hotkey = nullptr;
    QCheckBox *sceneOnly = nullptr;
    QLabel *contrastLabel = nullptr;
    StepSpinner *contrast = nullptr;
    QLabel *contrastValue = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Null until the first build and again after the page is deleted; the contrast handler in
// addLr1Page tests it before touching the label.
QPointer<Lr1Page> g_page;

// The operator's redraw after a change of the screen's look: not over the hotkey screen.
void redrawUnlessHotkeys()
{
    if (!settingsStore().flag(SettingKey::HotkeyMode))
        EA9710RedrawScreen();
}

Lr1Page::Lr1Page(Options &dialog) : QObject(dialog.frmOptionsRS232Remote)
{
    QBoxLayout *column = remotePortPageColumn(dialog);
    frame = named(new QGroupBox(dialog.frmOptionsRS232Remote), QStringLiteral("frmLR1"));
    // Inserted just before the column's last item, not appended after it.
    column->insertWidget(column->count() - 1, frame);
    auto *grid = new QGridLayout(frame);
    std::vector<QRadioButton *> buttons;
    for (int i = 0; i < 4; ++i) {
        layouts[i] = named(new QRadioButton(frame), QStringLiteral("EA9710DisplayLayout_%1").arg(i));
        // Two columns: button 0 at (0,0), 1 at (0,1), 2 at (1,0), 3 at (1,1); rows 2 to 4 below
        // hold the check boxes and the contrast row.
        grid->addWidget(layouts[i], i / 2, i % 2);
        buttons.push_back(layouts[i]);
        // Only the operator's click redraws; the loader's setting does not.
        connect(layouts[i], &QRadioButton::clicked, this, [] { redrawUnlessHotkeys(); });
    }
    hotkey = named(new QCheckBox(frame), QStringLiteral("EA9710HotkeyMode"));
    sceneOnly = named(new QCheckBox(frame), QStringLiteral("EA9710SceneOnly"));
    contrastLabel = named(new QLabel(frame), QStringLiteral("lblLR1Contrast"));
    contrast = named(new StepSpinner(frame), QStringLiteral("updLR1Contrast"));
    contrastValue = named(new QLabel(frame), QStringLiteral("lblLR1ContrastValue"));
    grid->addWidget(hotkey, 2, 0, 1, 2);
    grid->addWidget(sceneOnly, 3, 0, 1, 2);
    auto *contrastRow = new QHBoxLayout;
    contrastRow->addWidget(contrastLabel);
    contrastRow->addWidget(contrast);
    contrastRow->addWidget(contrastValue);
    contrastRow->addStretch();
    grid->addLayout(contrastRow, 4, 0, 1, 2);

    // Button i stores the string of i + 1, so the third button writes "3".
    bindOptions(buttons, K::LR1_ScreenLayout,
                {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    bindCheck(hotkey, K::HotkeyMode);
    bindCheck(sceneOnly, K::LR1_ScenesOnly);
    connect(hotkey, &QCheckBox::clicked, this, [](bool checked) {
        if (checked) {
            EA9710ShowMessageBox(QStringLiteral("Loading Hotkeys..."), QString(), 0, true);
            EA9710RedrawHotkeyScreen();
        } else {
            EA9710RedrawScreen();
        }
    });
    connect(sceneOnly, &QCheckBox::clicked, this, [] { redrawUnlessHotkeys(); });
    // The store is written after the step with the display's resulting contrast, and that write
    // runs the contrast handler set up in addLr1Page, which checks the value and updates the
    // label.
    contrast->stepped = [](bool up) {
        stepContrast(up);
        settingsStore().setNumber(K::LR1_DisplayContrast, EA9710Display().EA9710Contrast);
    };
    setContrastShown([this](int value) { contrastValue->setText(QString::number(value)); });

    // The frame is the live choice of the LR-1 remote only.
    const auto followMode = [this] { frame->setEnabled(comModeIs("LR-1")); };
    followMode();
    // The frame is the connection's context, so the link ends when the frame is deleted.
    settingsStore().onChanged(K::ComMode, frame, followMode);

    // Only language changes sent to this frame trigger retranslation.
    frame->installEventFilter(this);
    retranslate();
}

bool Lr1Page::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frame && event->type() == QEvent::LanguageChange)
        retranslate();
    return QObject::eventFilter(watched, event);
}

void Lr1Page::retranslate()
{
    // The frame, the layouts and the hotkey mode read the same in both languages.
    frame->setTitle(QStringLiteral("LR-1 Remote"));
    for (int i = 0; i < 4; ++i)
        layouts[i]->setText(QStringLiteral("Layout %1").arg(i + 1));
    hotkey->setText(QStringLiteral("HOTKEY Mode"));
    sceneOnly->setText(tr("Preset List only"));
    contrastLabel->setText(tr("Display Contrast"));
}

void buildLr1Page(Options &dialog)
{
    // Does nothing while a page exists or before the dialog has built its RS-232 remote frame.
    if (g_page || !dialog.frmOptionsRS232Remote)
        return;
    g_page = new Lr1Page(dialog);
}

} // namespace

void addLr1Page()
{
    addOptionsPages(QStringLiteral("LR-1"), buildLr1Page);
    // The store outlives the dialog, so its handlers must be installed once; a second set would
    // repeat every action.
    static bool actionsAdded = false;
    if (actionsAdded)
        return;
    actionsAdded = true;
    // What each setting does, at the load and at every change, dialog or not.
    SettingsStore &store = settingsStore();
    // The store itself is the context, so these handlers last as long as the store.
    QObject *context = &store;
    store.onChanged(K::LR1_ScreenLayout, context, [] {
        EA9710Display().EA9710Layout = settingsStore().number(K::LR1_ScreenLayout);
    });
    store.onChanged(K::LR1_ScenesOnly, context, [] {
        EA9710Display().EA9710SceneOnlyMode = settingsStore().flag(K::LR1_ScenesOnly);
    });
    store.onChanged(K::LR1_DisplayContrast, context, [] {
        // A value the arrows could not leave (outside 0 to 10) is taken as the middle.
        const int value = validContrast(settingsStore().number(K::LR1_DisplayContrast));
        EA9710Display().EA9710Contrast = value;
        // Writing back runs this handler again, but the second pass finds the values equal and
        // stops: a stored 15 becomes 5, is written, and the rerun sees 5 and makes no further
        // write.
        if (settingsStore().number(K::LR1_DisplayContrast) != value)
            settingsStore().setNumber(K::LR1_DisplayContrast, value);
        if (g_page)
            g_page->contrastValue->setText(QString::number(value));
    });
}
