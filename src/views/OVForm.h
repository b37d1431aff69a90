#pragma once

#include "core/ProgramState.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class ColumnFitter;
class OverviewDelegate;
class OverviewModel;
class QAction;
class MainWindowSeam;
class QFrame;
class QMenu;
struct OverviewLayoutRead;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;
class QTableView;
class QTimer;

// The overview window: one grid row per channel, 30 movable and hideable columns. Built hidden
// at start and hidden again when closed; the model it shows lives apart, so writes land while
// the window is hidden. Grid coordinates follow the grid the rest of the program knows: row 0
// and column 0 are the headers, grid column g (1 to 30) is the header's visual section g - 1.
class OVForm final : public QMainWindow
{
    Q_OBJECT

public:
    explicit OVForm(OverviewModel &model, QWidget *parent = nullptr);
    ~OVForm() override;

    QTableView *grid() const { return m_grid; }

    // Rebuilds overviewLayoutState().OverviewCol from the header texts in visual order.
    void SortOverviewColums();
    // The reset order, autosizing on and every column fitted; hidden columns stay hidden.
    void ResetOverviewColumns();
    // The fonts for a primary screen of the given width and the group pick lists.
    void applyDefaults(int screenWidth);
    // The grid font as the defaults give it: never bold or italic, the symbol font in the
    // transport cells at its size.
    void setGridFont(const QFont &font);
    QColor gridTextColour() const { return m_textColour; }

    // ---- The layout: in playlists and in layout files.
    // A format-3 block of the grid as it stands, "~" included.
    QStringList layoutBlockLines() const;
    // Reads a block of 30, 22 or 21 columns from lines[next] on, applies what it read and
    // leaves next behind the last line read. False when a line was missing or did not convert.
    bool readLayoutBlock(const QStringList &lines, qsizetype &next, int columns);
    // What a reader read of a block of 30, 22 or 21 columns, as far as it converted.
    void applyLayout(const OverviewLayoutRead &read, int columns);
    // A layout file: "Fileformat 1" to "Fileformat 3", then one block. A file that cannot be
    // read or a block that breaks off is reported under "Load_Overview_Layout".
    void Load_Overview_Layout(const QString &path);
    void mnuOverviewLoadLayout_Click();
    void mnuOverviewSaveLayout_Click();
    void mnuOverviewResetLayout_Click();
    // Ticks each column item of the View menu exactly when its column is shown.
    void MatchMenuToHiddenColumns();

    // ---- The window's place, from and to the settings ("User", twips).
    // True when a stored value placed it; without any it lies over the main window.
    bool OverviewLoadPosition();
    void OverviewSavePosition();

    // ---- Keys, as the keyboard map numbers them. True when the window used the key.
    bool Form_KeyDown(int KeyCode, int Shift);
    bool Form_KeyUp(int KeyCode, int Shift);

    // Moves a column to another grid column; those between shift by one.
    void moveColumn(int fromGridColumn, int toGridColumn);
    // The logical column shown at a grid column; -1 outside 1 to 30.
    int logicalColumnAt(int gridColumn) const;

    void setAutoSizeColumns(bool on);
    void setRedraw(bool on);
    void setFloodColour(const QColor &colour);
    void setStatusText(int panel, const QString &text); // panels 1 and 2
    void setCurrentChannel(int channel);

    // Cell looks by grid column and row, column first.
    void CellBackgroundPressed(int col, int row);
    void CellBackgroundReleased(int col, int row);
    void CellFlashSingle(int col, int row);
    // The same by channel and logical column: the picture, a repaint, one turn of the loop.
    void setButtonPicture(int channel, int column, bool pressed);

    // The operator's mouse on the grid: a press acts on the pressed channel by the header text
    // of the pressed column, the release ends it for that cell wherever the pointer went.
    void Overview_MouseDown(Qt::MouseButton button, const QPoint &at);
    void Overview_MouseUp(Qt::MouseButton button, const QPoint &at);
    void OverviewDispatcherLeftMouseDown(int col, int row);
    void OverviewDispatcherMouseUp(int col);
    // Hides the pick lists, the info box and the slider panels over the cells. Every press in
    // the grid, a scroll and the operator's grip on the column headers run it first.
    void HideAllSelectors();
    // The grid row (1 to 32) of the last press on a channel row, 0 before any.
    int clickedRow() const { return ClickedRow; }

    // Winding with REW and FWD held: the channel's position, remaining time and share of the
    // sound in its grid row and in the main window's displays.
    void OverviewDrawSpoolTime(int channel);
    // Milliseconds on a clock that only goes forward; tests wind on a clock of their own.
    void setSpoolClock(std::function<qint64()> clock);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void applyGridFont(const QFont &font, bool symbolCells);
    void setHeaderFontFor(double gridSize);
    void setTextColour(const QColor &colour, bool selectedToo);
    void fitChannelColumn();
    int columnWidthPixels(int gridColumn) const;
    int columnWidthTwips(int gridColumn) const;
    void setColumnWidthTwips(int gridColumn, int twips);
    void buildMenus();
    void retranslateMenus();
    QAction *addItem(QMenu *menu, const char *name, std::function<void()> action);
    void mnuOverviewShowProgress_Click(bool on);
    void mnuOverviewColumnAutoSize_Click(bool on);
    void mnuOverviewChangeFont_Click();
    void mnuCloseWindow_Click();
    void mnuChannelLoadSound_Click();
    void mnuChannelRemoveStartOffset_Click();
    void soundListCommand(void (*command)(int channel));
    bool commitInfoBox();
    bool cellOf(int col, int row, int &channel, int &column) const;
    // The logical column under a grid column by its header text; -1 for none.
    int actionColumn(int col) const;
    void toggleMode(int channel, int column);
    void showOptionsPage(const char *nodeKey, const QString &frameName);
    void userResizedColumn(int logical, int newWidth);
    void buildSelectors();
    // Releases over the pick lists and panels, presses on the column headers.
    bool selectorEvent(QObject *watched, QEvent *event);
    // The cell of a grid column and row in the window's coordinates.
    QRect cellRect(int col, int row) const;
    void openList(QListWidget *list, int col, int row);
    void openInfoBox(int col, int row);
    void openSliderPanel(QFrame *panel, int col, int row);
    void listPicked(QListWidget *list);
    void sliderMoved(QSlider *slider, int value);
    void buildSpooling();
    void startWinding(int channel, bool forward);
    void stopWinding();
    void OverviewSpooler();

    OverviewModel &m_model;
    QTableView *m_grid = nullptr;
    OverviewDelegate *m_delegate = nullptr;
    std::unique_ptr<ColumnFitter> m_fitter;
    // The widths the last layout block held by grid column, and the pixels each column had once
    // the block was applied: a column still at those pixels, or any while the block's autosize
    // stays on, is written back as read, neither rounded through the pixels nor refitted, so a
    // show saved unchanged stays the file it was.
    struct WidthRead
    {
        int twips = 0;
        int pixels = 0;
    };
    std::array<std::optional<WidthRead>, kOverviewColumns + 1> m_widthsRead;
    bool m_autosizeRead = false;
    QLabel *m_panels[2] = {};
    // The selectors, in the order they are hidden.
    QLineEdit *ovwInfoInput = nullptr;
    QListWidget *ovwSoundlist = nullptr;
    QListWidget *ovwOutputDevice = nullptr;
    QListWidget *ovwPlayGroup = nullptr;
    QListWidget *ovwStopGroup = nullptr;
    QFrame *ovwVolumePanel = nullptr;
    QFrame *ovwVariPanel = nullptr;
    QFrame *ovwPanPanel = nullptr;
    QSlider *ovwVolumeSlider = nullptr;
    QSlider *ovwVariSlider = nullptr;
    QSlider *ovwPanSlider = nullptr;
    QWidget *m_corner = nullptr;
    QColor m_textColour{Qt::black};
    QAction *m_columnItems[kOverviewColumns] = {};
    QAction *m_showProgress = nullptr;
    QAction *m_autoSize = nullptr;
    int ClickedRow = 0;
    int m_currentColumn = 0;   // grid column of the last left or middle press
    bool m_pressDispatched = false;

    QTimer *OverviewSpoolTimer = nullptr;
    QString SpoolDirection;   // "FWD" or "REW" while winding, "" otherwise
    int SpoolChannel = 0;
    int SpoolStep = 1;        // whole seconds
    qint64 SpoolStartTime = 0; // on m_spoolClock
    std::function<qint64()> m_spoolClock;
};
