#pragma once

#include <QWidget>

#include <array>
#include <vector>

class QAction;
class QColor;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
enum class ScriptType;

// The script reader: the play script with its cue markers, the preset list, and play buttons
// for channels 1 to 8. Created on first use, hidden when closed, until the program ends.
// UI thread only.
class TextReader final : public QWidget
{
    Q_OBJECT

public:
    TextReader();
    ~TextReader() override;

    // The window's procedures, as its toolbar runs them.
    void PrintText();
    void SaveText(bool underLinkedName);
    void FindText();
    void LoadText();
    void SelectFont();
    void ShowFormat();

    // What the rest of the program asks of the window.
    void showReader();
    void scriptChanged();                      // the playlist linked a script
    void clearScript(bool newPlaylist);
    void setCaret(long position);              // below 0: only the selection emptied
    void focusIfVisible();
    void setSoundName(int channel, const QString &text, bool failed);
    void paintPlayButton(int channel, const QColor &colour);
    void presetListChanged();
    // The script as plain text, lines ended by line feeds ("" while it holds none).
    QString plainText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    QWidget *buildToolbar();
    QWidget *buildPresetFrame();
    QWidget *buildSoundsFrame();
    void applyLanguage();
    void retranslateUi();
    QString baseTitle() const;

    // The text side.
    void toolbarClicked(int index);
    void newText();
    void closeText();
    void toggleAttribute(int index);
    void align(int index);
    void cutOrCopy(bool cut);
    void resetTypingFormat();
    bool loadFile(const QString &path, ScriptType type, bool plainInSystemFont);
    void linkTo(const QString &path);
    void showLinked();
    std::vector<QTextCharFormat> selectionFormats() const;

    // The cue side.
    bool keyEvent(QEvent *event);
    void playPressed(int channel, int button);
    void playReleased(int channel);
    bool presetListPressed(QMouseEvent *event);
    void btnSaveLine_Click();
    void openMarkerMenu(const QPoint &globalPos);
    void insertSoundMarker(int channel);
    void insertCommandMarker();

    QTextEdit *m_rtb = nullptr;
    QToolBar *m_toolbar = nullptr;
    std::vector<QAction *> m_buttons;          // index 1 to 27 (0 unused)
    QListWidget *m_presets = nullptr;
    QPushButton *m_saveLine = nullptr;
    std::array<QPushButton *, 8> m_play{};
    std::array<QLineEdit *, 8> m_soundNames{};
    QMenu *m_markerMenu = nullptr;
    std::array<QAction *, 8> m_markerSounds{};
    QAction *m_markerInfo = nullptr;

    QString m_lastSearchText;
    // The linked file was missing when the playlist loaded: the text shown is our message, so
    // "Save" must ask for a name rather than write it over the script.
    bool m_linkedFileMissing = false;
};
