#pragma once

#include "audio/StartOffsets.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class StepSpinner;

// The start-offset window: sets and auditions one channel's start offset by capture, by
// stepping its time fields, by its position slider, by copy and paste, from twenty stored
// offset presets, or by the auto cue, which plays the sound until it reaches a level. Its
// state lives in offsetsWindow(), so the start-offset operations work without it; it shows
// that state. Created hidden on first use, shown modeless, only hidden by Close. It passes
// every key to the main window's keyboard map, except while a preset description is typed.
// UI thread only.
class Offsets final : public QWidget, public OffsetsView
{
    Q_OBJECT
public:
    explicit Offsets(QWidget *parent = nullptr);
    ~Offsets() override;

    // What the start-offset operations changed.
    void timeChanged() override;
    void fieldsChanged() override;
    void sliderChanged() override;

    // The 10 ms tick: the running time and the auto cue.
    void SyncTimer_Timer();
    // The texts that follow the language, at construction and at every language change.
    void retranslateUi();

    QSpinBox *updChannel() const { return m_updChannel; }
    QTimer *SyncTimer() const { return m_syncTimer; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    QWidget *buildChannelFrame();
    QWidget *buildPlaybackFrame();
    QWidget *buildOffsetFrame();
    QWidget *buildPresetFrame();
    QWidget *buildCueFrame();

    int channel() const;
    void Form_Activate();
    void updChannel_Change();
    void timeSpinnerStepped(int spinner, bool up);
    void timeSpinnerReleased();
    void applyWorkingOffset();
    void btnStartOffsetPaste_Click();
    void btnPlay_MouseDown();
    void btn_Cancel_Click();
    void sldPosition_MouseDown();
    void sldPosition_Scroll();
    void sldPosition_MouseUp();
    void btnCue_MouseDown(int button);
    void updCueLevel_Change();
    // Presets (OffsetPresets.cpp)
    void fillPresetList();
    void cmbStartOffsetPreset_Click(int index);
    void btnSavePreset_Click();
    void btnLoadPreset_Click();
    void btnClearPreset_Click();

    QLineEdit *m_txtChannel = nullptr;
    QSpinBox *m_updChannel = nullptr;
    QLineEdit *m_txtTime = nullptr;
    QSlider *m_sldPosition = nullptr;
    QPushButton *m_btnPlay = nullptr;
    QPushButton *m_btnStop = nullptr;
    // hours, minutes, seconds, milliseconds, frames
    std::array<QLineEdit *, 5> m_offsetFields{};
    std::array<StepSpinner *, 5> m_timeSpinners{};
    QCheckBox *m_chkJumpToOffsets = nullptr;
    QComboBox *m_cmbStartOffsetPreset = nullptr;
    QLineEdit *m_txtStartOffsetInfo = nullptr;
    QLineEdit *m_txtStartOffsetTime = nullptr;
    QPushButton *m_btnLoadPreset = nullptr;
    QPushButton *m_btnCue = nullptr;
    QLineEdit *m_txtCueLevel = nullptr;
    QSpinBox *m_updCueLevel = nullptr;
    QTimer *m_syncTimer = nullptr;
};

// The one start-offset window, created hidden on first use.
Offsets &offsetsForm();
bool offsetsFormLoaded();
// Closes and frees it (program end, tests).
void unloadOffsets();

// A frame count typed or stored as text: the number at the start of the text, to the nearest
// whole frame (halves to even), held to what 32 bits can count; 0 without a number.
std::int32_t offsetFromText(const QString &text);
