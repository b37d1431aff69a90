#pragma once

#include <QWidget>

#include <array>
#include <memory>

class ProportionalLayout;
class QFrame;
class QLabel;

// The dark full-screen view for running a show from the keyboard alone: one page of eight
// channel tiles (four pages for the 32 channels) and five lines of the preset list around the
// current preset. F1 to F8 play the page's channels, the arrows change the selected channel's
// sound and turn the pages, digits select a tile, the key beside the left Shift returns to the
// main window; every other key goes to the main window's map. The channel and page it shows
// are globals()'s BlackScreenChannel and BlackScreenPage, which the keypads and the keyboard
// map set too. Built hidden. UI thread only.
class BlackScreen final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTiles = 8;
    static constexpr int kPresetLines = 5;

    explicit BlackScreen(QWidget *parent = nullptr);
    ~BlackScreen() override;

    // Steps the selected channel's sound: "+" one row down, "-" one up; only while that channel
    // is on the shown page.
    void ChangeSound(const QString &Direction);
    // The tile's name colour for a play state (1 playing, 2 stopped, 3 paused, 4 end warning),
    // when the channel is on the shown page.
    void DisplayState(int Channel, int State);
    void DrawSoundName(int Channel, const QString &Name);
    void DrawSoundTimes(int Channel, const QString &Position, const QString &Length);
    void DrawChannels();
    void DrawSceneList();
    void ClearScreen();
    void SelectChannel(int Tile); // 1 to 8

    // The view is the active window: it draws names and times only then.
    bool BlackScreenActive = false;

    void Form_Activate();
    void Form_Deactivate();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_KeyUp(int KeyCode, int Shift);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Tile
    {
        QFrame *frmChannel = nullptr;
        QLabel *lblChannel = nullptr;
        QLabel *lblSoundname = nullptr;
        QLabel *lblLength = nullptr;
        QLabel *lblSoundLen = nullptr;
        QLabel *lblPosition = nullptr;
        QLabel *lblSoundPos = nullptr;
    };

    void build();
    QLabel *label(QWidget *parent, const QString &name, const QString &text, QRect twips,
                  double points, Qt::Alignment alignment);
    // The tile showing the channel on the shown page; -1 when another page shows it.
    int tileOf(int channel) const;
    void setNameColours(int tile, const QColor &text, const QColor &back);
    void markTile(int tile);
    void retranslateUi();
    void leave(bool selectChannel);

    std::array<Tile, kTiles> m_tiles;
    std::array<QLabel *, kPresetLines> m_sceneLines{};
    QFrame *m_sceneFrame = nullptr;
    QLabel *m_presetTitle = nullptr;
    std::unique_ptr<ProportionalLayout> m_layout;
    // The channel each function key's press started, so its release releases that one even
    // after a page change; -1 while the key is up.
    std::array<int, kTiles> m_heldChannel;
};

// A sound's name as the full-screen view shows it: "S5:" before it for a channel in stop group
// 5, else "P3:" for one in play group 3, else the name alone.
QString blackScreenName(int channel, const QString &name);
