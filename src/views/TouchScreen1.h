#pragma once

#include "core/ProgramState.h"

#include <QWidget>

#include <array>
#include <memory>

class ProportionalLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The touch-screen play panel: one large play button per channel with its time, position bar
// and mode lamps, a column to step through the presets and a column to stop channels. It keeps
// no state of its own: a touch goes to the same commands as the main window's controls, and
// every value it shows is written into it when the value changes, shown or hidden. Built
// hidden; closing hides it. UI thread only.
class TouchScreen1 final : public QWidget
{
    Q_OBJECT

public:
    explicit TouchScreen1(QWidget *parent = nullptr);
    ~TouchScreen1() override;

    // Mode lamps: lit only for State -1 (true), unlit for any other value.
    void DisplayOptionRestart(int Index, int State);
    void DisplayOptionLoop(int Index, int State);
    void DisplayOptionPause(int Index, int State);
    void DisplayOptionPlayWhileHold(int Index, int State);
    void DisplayOptionJumpToNext(int Index, int State);
    // The channel's five lamps from its play modes.
    void showModes(int Index);
    // The caption by the play-button option: number and name, or the name alone.
    void SetPlayButtonName(int Index);
    void setTile(int Index, const QString &text, int percent);
    void paintPlayButton(int Index, const QColor &stateColour);

    // Where the settings put the window: its left edge and its size with the grid sizes and
    // lamp font of the chosen panel resolution.
    void applyPosition();
    void applyResolution();
    void applyButtonFont();

    QPushButton *playButton(int Index) const { return m_tiles[Index].btnPlay; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum Lamp { Restart, Loop, Pause, PlayWhileHold, JumpToNext, kLamps };
    struct Tile
    {
        QWidget *container = nullptr;
        QPushButton *btnPlay = nullptr;
        QProgressBar *pnlPosition = nullptr;
        QLabel *lblPosition = nullptr;
        std::array<QLabel *, kLamps> lamps{};
        QColor stateColour = Qt::white;
    };

    void build();
    QTableWidget *buildGrid(const char *name, const QStringList &rows);
    void paintLamp(int Index, Lamp lamp, int State);
    void paintGridRow(QTableWidget *grid, int row, bool pressed);
    void TouchGridLeft_Click(int row);
    void TouchGridRight_Click(int row);
    void sizeGrids();
    void forwardKey(QKeyEvent *event, bool press);

    std::array<Tile, kChannelCount> m_tiles;
    QTableWidget *m_left = nullptr;
    QTableWidget *m_right = nullptr;
    std::unique_ptr<ProportionalLayout> m_layout;
    int m_minRowTwips = 1105;
    int m_maxColumnTwips = 600;
};
