/*
 * Connects the window buttons to their handlers by object name, and makes a left click on the logo
 * frame or its labels open the information box. The handlers open other windows through seams or
 * window accessors. The cues button acts only while CurrentChannel is a valid channel.
 */
#include "mainwindow/MainForm.h"

#include "core/Helpers.h"
#include "core/Options.h"
#include "core/SmallWindows.h"
#include "core/seams/MediaToolsSeam.h"
#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>

// The buttons that open the program's other windows, all of them not modal, and the logo,
// which shows the information box.

namespace {

// Runs an action on a left click of any watched widget.
class ClickFilter final : public QObject
{
public:
    ClickFilter(QObject *parent, std::function<void()> action)
        : QObject(parent), m_action(std::move(action))
    {
    }

protected:
    // A left-button release runs the action and is consumed; every other event, the press
    // included, passes on.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_action();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

bool channelSelected()
{
    const int c = globals().CurrentChannel;
    return c >= 0 && c < kChannelCount;
}

} // namespace

void MainForm::connectWindowButtons()
{
    connectCommands(this, {{"btnTouchScreen", &MainForm::btnTouchScreen_Click},
                           {"cmdTools", &MainForm::cmdTools_Click},
                           {"cmdOptions", &MainForm::cmdOptions_Click},
                           {"cmdHelp", &MainForm::cmdHelp_Click},
                           {"cmdExit", &MainForm::cmdExit_Click},
                           {"cmd_Cues", &MainForm::cmd_Cues_Click}});
    // One filter owned by the window serves the frame and each label found inside it at this
    // moment; labels added later are not watched.
    auto *logoClick = new ClickFilter(this, [this] { ShowInfoBox(); });
    auto *frmLogo = findChild<QGroupBox *>(QStringLiteral("frmLogo"));
    frmLogo->installEventFilter(logoClick);
    for (QLabel *label : frmLogo->findChildren<QLabel *>())
        label->installEventFilter(logoClick);
}

void MainForm::btnTouchScreen_Click()
{
    seams().views().showTouchScreen();
}

void MainForm::cmdTools_Click()
{
    seams().mediaTools().showTools();
}

void MainForm::cmdOptions_Click()
{
    Options *options = optionsDialog();
    options->show();
    // raise and activateWindow bring a dialog that is already shown to the front.
    options->raise();
    options->activateWindow();
}

void MainForm::cmdHelp_Click()
{
    LaunchPDFManual();
}

void MainForm::cmd_Cues_Click()
{
    // With CurrentChannel outside 0 to kChannelCount - 1 the click does nothing.
    if (channelSelected())
        seams().triggers().showMTCCues();
}

void MainForm::ShowInfoBox()
{
    welcomeWindow()->showInfoBox();
}
