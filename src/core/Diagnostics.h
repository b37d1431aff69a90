#pragma once

#include <QWidget>

class QCheckBox;
class QListWidget;
class QPushButton;

// The diagnostics window: time-stamped lines from every part of the program. Created on first
// use, hidden when closed with its button; closing it from the title bar unloads it and its
// lines are gone.
class SystemWindow final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = 1001;

    explicit SystemWindow(QWidget *parent = nullptr);

    void AddDebugMessage(const QString &text, bool show);
    void AddAudioDebugMessage(const QString &text, bool show);
    void applyLanguage();

    QListWidget *lstDebug = nullptr;
    QCheckBox *chkShowAudioDebug = nullptr;
    QCheckBox *chkOnTop = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdClose = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void append(const QString &text);
};

// The loaded window, loading it when needed.
SystemWindow *systemWindow();
// The window when loaded, else nullptr (for tests and the keyboard map).
SystemWindow *loadedSystemWindow();
// Closes and frees the window with its lines (program end).
void unloadSystemWindow();
