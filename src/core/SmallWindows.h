#pragma once

#include "core/seams/PleaseWaitSeam.h"

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// The splash shown while the program starts, and afterwards the program information box.
// Created on first use and kept, hidden, for the program's life. UI thread only.
class Welcome final : public QWidget
{
    Q_OBJECT
public:
    explicit Welcome(QWidget *parent = nullptr);

    // The splash: the screen-size message when the main window will be resized, no OK button.
    void showSplash();
    // The information box: modal, with the OK button, without the screen-size message.
    void showInfoBox();
    void btnOK_Click();

    QFrame *Picture1 = nullptr;
    QLabel *lblLogoTop = nullptr;
    QLabel *lblLogoShadow1 = nullptr;
    QLabel *lblLogoShadow2 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *lblVersion = nullptr;
    QPushButton *btnOK = nullptr;
    QLabel *lblOS = nullptr;
    QLabel *ScreenSizeMsg = nullptr;
    QLabel *lbl_info = nullptr;
    QProgressBar *ProgressBar = nullptr;
};

// Whether the splash warns that the main window will be resized: with resizing on, on every
// screen width but 1024 to 1151 pixels with small fonts.
bool welcomeShowsResizeMessage(int screenWidth, bool resizing, bool smallFonts);

Welcome *welcomeWindow();
Welcome *loadedWelcome();   // nullptr when it is not loaded
void unloadWelcome();

// The program's version as its captions show it: major, minor and revision, "0.1.0".
QString programVersion();

// The please-wait window: one line of text (UserMessageText) and a progress bar, shown without
// blocking while a long operation runs.
class UserMessage final : public QWidget
{
    Q_OBJECT
public:
    explicit UserMessage(QWidget *parent = nullptr);

    QFrame *Frame1 = nullptr;
    QFrame *Picture1 = nullptr;
    QLabel *lblMessage = nullptr;
    QProgressBar *ProgressBar = nullptr;
};

// The please-wait seam over the window, which it creates when first shown. The program
// installs it; hide() leaves the window loaded.
class UserMessageSeam final : public PleaseWaitSeam
{
public:
    // Takes UserMessageText and paints it before the caller goes on.
    void show(bool progressVisible) override;
    int progressMaximum() const override;
    void setProgress(int value) override;
    void hide() override;
};

UserMessage *userMessageWindow();   // created on first use
void unloadUserMessage();
UserMessageSeam &userMessageSeam();
