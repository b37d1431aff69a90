#pragma once

#include <QWidget>

#include <array>

class QLineEdit;
class QSpinBox;
class QTimer;
class StepSpinner;

// The time code cue editor: one channel's start and stop cue as hours, minutes, seconds and
// frames, stepped, typed, captured from the running time code, reset, copied and pasted; the
// channels of the same play group follow the spin steps, captures and resets. It also holds the
// time code watchdog, which runs while reception is on, shown or not. Created hidden on first
// use, shown modeless, only hidden by Close. UI thread only.
class MTCCues final : public QWidget
{
    Q_OBJECT
public:
    // Which cue an operation acts on.
    static constexpr int kStart = 1;
    static constexpr int kStop = 2;

    explicit MTCCues(QWidget *parent = nullptr);
    ~MTCCues() override;

    // The four fields of a cue, without leading zeros; which 1 start, 2 stop, else nothing.
    void FramesToTime(long frames, int which);
    void IncrementFrames(long step, int which);
    void DecrementFrames(long step, int which);
    // The other channels of the channel's play group take both its cues.
    void Set_Grouped_Channels(int channel);
    // A cue from its four fields.
    void TimeFieldsToMTCStart();
    void TimeFieldsToMTCStop();
    void DisableControls();
    void EnableControls();
    // The texts that follow the language, at construction and at every language change.
    void retranslateUi();

    QTimer *MTCStopTimer() const { return m_stopTimer; }
    QSpinBox *updChannel() const { return m_updChannel; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildCueFrame(int which);
    QWidget *buildChannelFrame();
    int channel() const;
    void Form_Activate();
    void updChannel_Change();
    void fieldsToCue(int which);
    void stepCue(long step, int which);
    void capture(int which);
    void reset(int which);
    void paste();
    void fieldLeft(QLineEdit *field);
    // Which cue and part (0 hours to 3 frames) a field is; false for any other widget.
    bool fieldPlace(const QObject *widget, int &which, int &part) const;

    // [which - 1][part]: hours, minutes, seconds, frames.
    std::array<std::array<QLineEdit *, 4>, 2> m_fields{};
    std::array<std::array<StepSpinner *, 4>, 2> m_spinners{};
    QLineEdit *m_lblChannel = nullptr;
    QSpinBox *m_updChannel = nullptr;
    QTimer *m_stopTimer = nullptr;
};

// The one cue editor, created hidden on first use.
MTCCues &mtcCuesForm();
bool mtcCuesLoaded();
// Closes and frees it (tests).
void unloadMTCCues();
// The opener of cmd_Cues, of the overview's MTC cells and of a double click on a start-cue
// label: shows the editor for the selected channel.
void showMTCCues();
// The watchdog with reception (on: every 250 ms, creating the editor hidden when needed; off:
// stopped with interval 0).
void setMTCWatchdog(bool on);
