/*
 * Builds the LD-1 panel's controls into the Options dialog's LD-1 frame, binds each one to its
 * settings key, and turns the operator's clicks into calls on the panel driver. The single Ld1Page
 * object is parented to the frame and tracked by a QPointer. It creates and binds the widgets,
 * then watches the frame for LanguageChange so it can set its texts again. Click handlers reach
 * the driver through displayPanel() and return at once when no panel is installed. addLd1Page
 * registers buildLd1Page with the dialog's page builders, and buildLd1Page builds the page at most
 * once for each frame.
 */
#include "ldpanel/Ld1Page.h"

#include "ldpanel/DisplayPanel.h"
#include "ldpanel/ld1/Ld1Layout.h"

#include "core/OptionBindings.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/serial/PortChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

using K = SettingKey;

// Names the widget and returns it, so each control is created, named and stored in one expression.
template <typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// The panel's driver, when the display panel is installed.
ld1::Panel *ld1Panel()
{
    DisplayPanel *panel = displayPanel();
    return panel ? &panel->ld1() : nullptr;
}

class Ld1Page final : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Ld1Page)

public:
    explicit Ld1Page(QFrame *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    void chkDM500Enabled_MouseUp();
    void optDM500Size_MouseUp();
    void optDM500TimeFormat_MouseUp();

    QFrame *m_page = nullptr;
    QCheckBox *enable = nullptr;
    QLabel *portLabel = nullptr;
    serial::PortChooser *port = nullptr;
    QLabel *brightnessLabel = nullptr;
    QComboBox *brightness = nullptr;
    QCheckBox *progressbar = nullptr;
    QCheckBox *countdown = nullptr;
    QCheckBox *safety = nullptr;
    QGroupBox *styleFrame = nullptr;
    // One option button per panel layout, in layout order.
    std::array<QRadioButton *, ld1::kLayoutCount> sizes{};
    QGroupBox *timeFrame = nullptr;
    std::array<QRadioButton *, 2> timeFormats{};
};

// The QPointer empties itself when the frame, the page's parent, is destroyed, so a new dialog
// gets a new page while a second build for the same frame is skipped.
QPointer<Ld1Page> g_page;

Ld1Page::Ld1Page(QFrame *page) : QObject(page), m_page(page)
{
    // The controls are inserted before the layout's last item. A frame without a vertical layout
    // gets one that holds only a stretch, so with count() 1 the controls go at index 0, above the
    // stretch, and stay at the top.
    auto *outer = qobject_cast<QVBoxLayout *>(page->layout());
    if (!outer) {
        outer = new QVBoxLayout(page);
        outer->addStretch();
    }
    auto *top = new QGridLayout;
    outer->insertLayout(outer->count() - 1, top);
    enable = named(new QCheckBox(page), QStringLiteral("chkDM500Enabled"));
    portLabel = named(new QLabel(page), QStringLiteral("lblDM500Comport"));
    port = named(new serial::PortChooser(page), QStringLiteral("cmbDM500ComPort"));
    brightnessLabel = named(new QLabel(page), QStringLiteral("lblDM500Brightness"));
    brightness = named(new QComboBox(page), QStringLiteral("cmbDM500Brightness"));
    // The store keeps the chosen row 0–3, and the panel is sent the row plus one; for example
    // "60%" is row 2, sent as 3.
    brightness->addItems({QStringLiteral("20%"), QStringLiteral("40%"), QStringLiteral("60%"),
                          QStringLiteral("100%")});
    progressbar = named(new QCheckBox(page), QStringLiteral("chkDM500Progressbar"));
    countdown = named(new QCheckBox(page), QStringLiteral("chkDM500ShowCountdown"));
    safety = named(new QCheckBox(page), QStringLiteral("chkDM500SafetyMode"));
    top->addWidget(enable, 0, 0, 1, 2);
    top->addWidget(portLabel, 1, 0);
    top->addWidget(port, 1, 1);
    top->addWidget(brightnessLabel, 2, 0);
    top->addWidget(brightness, 2, 1);
    top->addWidget(progressbar, 3, 0, 1, 2);
    top->addWidget(countdown, 4, 0, 1, 2);
    top->addWidget(safety, 5, 0, 1, 2);

    styleFrame = named(new QGroupBox(page), QStringLiteral("frmDM500DisplayStyle"));
    outer->insertWidget(outer->count() - 1, styleFrame);
    auto *styleColumn = new QVBoxLayout(styleFrame);
    QStringList sizeTexts;
    // For example, i = 2 gives the button optDM500Size_2 and the text "3", so the texts run
    // 1-based alongside the buttons.
    for (int i = 0; i < ld1::kLayoutCount; ++i) {
        sizes[std::size_t(i)] =
            named(new QRadioButton(styleFrame), QStringLiteral("optDM500Size_%1").arg(i));
        styleColumn->addWidget(sizes[std::size_t(i)]);
        sizeTexts << QString::number(i + 1);
        onMouseRelease(sizes[std::size_t(i)], [this] { optDM500Size_MouseUp(); });
    }
    timeFrame = named(new QGroupBox(page), QStringLiteral("frmDM500TimeFormat"));
    outer->insertWidget(outer->count() - 1, timeFrame);
    auto *timeColumn = new QVBoxLayout(timeFrame);
    for (int i = 0; i < 2; ++i) {
        timeFormats[std::size_t(i)] =
            named(new QRadioButton(timeFrame), QStringLiteral("optDM500TimeFormat_%1").arg(i));
        timeColumn->addWidget(timeFormats[std::size_t(i)]);
        onMouseRelease(timeFormats[std::size_t(i)], [this] { optDM500TimeFormat_MouseUp(); });
    }

    bindCheck(enable, K::DM500Enabled);
    bindCheck(progressbar, K::DM500Progressbar);
    bindCheck(countdown, K::DM500Countdown);
    bindCheck(safety, K::DM500SafetyMode);
    bindOptions({sizes.begin(), sizes.end()}, K::DM500Size, sizeTexts);
    // The two time formats are given the texts "1" and "2", in the same order as the buttons.
    bindOptions({timeFormats.begin(), timeFormats.end()}, K::DM500TimeFormat,
                {QStringLiteral("1"), QStringLiteral("2")});
    bindIndex(brightness, K::DM500Brightness);
    onMouseRelease(enable, [this] { chkDM500Enabled_MouseUp(); });

    // The port: the store's text shown as the machine's port; the operator's pick stored.
    SettingsStore &store = settingsStore();
    // showPort reads the store at each call, so it runs now and on every change of the key, the
    // settings load included; the operator's pick travels the other way, through portChosen.
    const auto showPort = [this] { port->setPort(settingsStore().text(K::DM500ComPort)); };
    showPort();
    store.onChanged(K::DM500ComPort, port, showPort);
    connect(port, &serial::PortChooser::portChosen, this,
            [](const QString &name) { settingsStore().setText(K::DM500ComPort, name); });

    // Every change of the brightness, the loader's too; only a panel that is on and open
    // takes it, the others read it when the port is next opened.
    store.onChanged(K::DM500Brightness, brightness, [] {
        // Reads the driver at call time; with no panel installed, the panel disabled or its port
        // closed, the new level only stays in the store.
        ld1::Panel *panel = ld1Panel();
        if (panel && settingsStore().flag(K::DM500Enabled) && panel->output().isOpen())
            panel->output().DM500SetBrightness(settingsStore().number(K::DM500Brightness) + 1);
    });

    // The texts are set now and again on each LanguageChange the frame receives, so a page built
    // after a language switch starts out right.
    page->installEventFilter(this);
    retranslate();
}

bool Ld1Page::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::LanguageChange)
        retranslate();
    // The event is passed on, so the frame still handles its own language change.
    return QObject::eventFilter(watched, event);
}

void Ld1Page::retranslate()
{
    // The port label reads the same in both languages.
    portLabel->setText(QStringLiteral("Com Port:"));
    brightnessLabel->setText(tr("Display Brightness:"));
    enable->setText(tr("Enable Display"));
    progressbar->setText(tr("Show Progressbar"));
    countdown->setText(tr("Show Countdown"));
    safety->setText(tr("Safety Mode"));
    styleFrame->setTitle(tr("Display Style"));
    sizes[0]->setText(tr("4 Channel Display"));
    sizes[1]->setText(tr("4 Channel Display (with Options)"));
    sizes[2]->setText(tr("8 Channel Display"));
    sizes[3]->setText(tr("8 Channel Display (with Preset List)"));
    sizes[4]->setText(tr("16 Channel Display"));
    sizes[5]->setText(tr("32 Channel Display"));
    timeFrame->setTitle(tr("Time Format"));
    timeFormats[0]->setText(tr("Minutes : Seconds"));
    timeFormats[1]->setText(tr("Hours : Minutes : Seconds"));
}

// Reads the box after the click: when it is checked the panel is opened, otherwise it is closed.
void Ld1Page::chkDM500Enabled_MouseUp()
{
    ld1::Panel *panel = ld1Panel();
    if (!panel)
        return;
    if (enable->isChecked()) {
        // The open tells its own failures and clears the box.
        panel->DM500OpenPort();
        // The display is initialised and drawn only when the open succeeded.
        if (panel->output().isOpen()) {
            panel->DM500InitDisplayMode();
            panel->DM500DrawMainScreen();
        }
        return;
    }
    // The banner stays on the panel as its closing screen.
    panel->DM500ShowStartBanner();
    panel->DM500ClosePort();
}

void Ld1Page::optDM500Size_MouseUp()
{
    ld1::Panel *panel = ld1Panel();
    if (!panel)
        return;
    // Restarts the channel window at the first channel before the newly stored layout is drawn.
    panel->DM500FirstChannel = 0;
    panel->DM500SelectLayout();
}

void Ld1Page::optDM500TimeFormat_MouseUp()
{
    ld1::Panel *panel = ld1Panel();
    // Acts only with the panel enabled and its main screen (DM500Screen 1) showing.
    if (!panel || !settingsStore().flag(K::DM500Enabled) || globals().DM500Screen != 1)
        return;
    const int layout = panel->layout();
    panel->DM500FirstChannel = 0;
    panel->DM500FirstVisibleChannel = 1;
    // The visible window is reset to the first bank: channels 1 to the layout's bank size.
    panel->DM500LastVisibleChannel = ld1::layoutInfo(layout).bankSize;
    panel->DM500InitDisplayMode();
    panel->DM500DrawMainScreen();
    // This layout also shows the preset list, which is drawn again after the main screen.
    if (layout == ld1::kEightWithPresets)
        panel->DM500DrawPresetList();
}

void buildLd1Page(Options &dialog)
{
    // Returns when the page already exists or the dialog has no LD-1 frame.
    if (g_page || !dialog.frmOptionsDisplayLD1)
        return;
    g_page = new Ld1Page(dialog.frmOptionsDisplayLD1);
}

} // namespace

void addLd1Page()
{
    // Registers the builder under "LD-1"; the dialog calls it when it builds its pages.
    addOptionsPages(QStringLiteral("LD-1"), buildLd1Page);
}
