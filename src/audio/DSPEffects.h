#pragma once

#include <QWidget>

#include <array>
#include <utility>
#include <vector>

class QCheckBox;
class QDial;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The effects rack of one channel, the engine's DSPChannel: reverb, delay, chorus and flanger
// with their on/off boxes and knobs, the channel's varispeed and its effect chain. Every change
// goes at once into the channel's record and to the engine; there is nothing to apply or
// cancel. Created hidden on first use and only hidden by Close. UI thread only.
class DSPEffects final : public QWidget
{
    Q_OBJECT
public:
    struct Knob;   // one row of the knob table

    explicit DSPEffects(QWidget *parent = nullptr);
    ~DSPEffects() override;

    // The chain of Channel in the five chain labels, in processing order.
    void FillFXChainLabels(int Channel);
    // Every knob, box and option button from the record of DSPChannel (the argument is not
    // read). Attaches or removes no effect: only the operator's click on a box does that.
    void RecallEffectsSettings(int Channel);
    // Applies the varispeed knob's value to DSPChannel. The overview's varispeed slider and
    // the LR-1 panel set the knob's value and call this.
    void knVariSpeed_Scroll();
    // The audio library's processor load in per cent, from the main window's CPU timer.
    void showCpuLoad(double load);

    QDial *knVariSpeed() const { return m_knVariSpeed; }
    QSpinBox *updChannelSelect() const { return m_updChannelSelect; }
    QCheckBox *chkLockNumbers() const { return m_chkLockNumbers; }
    QCheckBox *chkOnTop() const { return m_chkOnTop; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QGroupBox *buildEffectPanel(int effect);
    QWidget *buildKnob(const Knob &knob);
    void knobScrolled(const Knob &knob, int value);
    void effectBoxClicked(int effect, bool on);
    void waveformClicked(int effect, int button);
    void updChannelSelect_Change();
    void knVariSpeed_MouseUp();
    void languageCaptions();

    std::vector<std::pair<const Knob *, QDial *>> m_knobs;
    std::array<QCheckBox *, 4> m_effectBoxes{};     // reverb, delay, chorus, flanger
    std::array<QRadioButton *, 4> m_waveButtons{};  // chorus sine, triangle; flanger the same
    std::array<QLabel *, 5> m_lblFXChain{};
    QCheckBox *m_chkDelayPan = nullptr;
    QDial *m_knVariSpeed = nullptr;
    QLineEdit *m_lblChannelSelect = nullptr;
    QSpinBox *m_updChannelSelect = nullptr;
    QLabel *m_lblCPULoadPercent = nullptr;
    QProgressBar *m_pbarCPULoad = nullptr;
    int m_cpuLoadShown = -1; // the percent both show
    QGroupBox *m_frmChannel = nullptr;
    QGroupBox *m_frmFXChain = nullptr;
    QCheckBox *m_chkLockNumbers = nullptr;
    QCheckBox *m_chkOnTop = nullptr;
    QPushButton *m_btnClose = nullptr;
};

// The one effects window, created hidden on first use.
DSPEffects &dspEffects();
bool dspEffectsLoaded();
// Closes and frees it (program end, tests).
void unloadDSPEffects();

// The main window selected channel oneBased: a window locked to it follows. Reading the lock
// box creates the window, hidden.
void DSPEffectsFollowChannel(int oneBased);
// A recall or a new playlist changed the records: a loaded window shows its channel again.
void DSPEffectsRefresh();
