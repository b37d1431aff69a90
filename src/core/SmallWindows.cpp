#include "core/SmallWindows.h"

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QPointer<Welcome> g_welcome;
QPointer<UserMessage> g_userMessage;

template<typename T, typename... Args>
T *named(const char *name, Args &&...args)
{
    auto *widget = new T(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A window just shown is painted only once the window system has exposed it; the please-wait
// window's callers block next, so it waits for that, a moment at most.
class ExposeWatch final : public QObject
{
public:
    explicit ExposeWatch(QEventLoop &loop) : m_loop(loop) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Expose)
            QTimer::singleShot(0, &m_loop, &QEventLoop::quit);
        return false;
    }

private:
    QEventLoop &m_loop;
};

constexpr int kExposeWaitMs = 300;

void waitUntilExposed(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (!handle || handle->isExposed())
        return;
    QEventLoop loop;
    ExposeWatch watch(loop);
    handle->installEventFilter(&watch);
    QTimer::singleShot(kExposeWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    handle->removeEventFilter(&watch);
}

int primaryScreenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

} // namespace

bool welcomeShowsResizeMessage(int screenWidth, bool resizing, bool smallFonts)
{
    if (!resizing)
        return false;
    if (screenWidth < 1024 || screenWidth >= 1152)
        return true;
    return !smallFonts;
}

Welcome::Welcome(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Welcome"));
    setWindowTitle(QStringLiteral("Lumora"));

    Picture1 = named<QFrame>("Picture1", this);
    Picture1->setFrameShape(QFrame::StyledPanel);
    auto *logo = new QGridLayout(Picture1);
    QFont logoFont(QStringLiteral("Verdana"), 28, QFont::Bold);
    // The two shadows lie under the top text, as the logo is drawn.
    lblLogoShadow2 = named<QLabel>("lblLogoShadow2", QStringLiteral("Lumora"), Picture1);
    lblLogoShadow1 = named<QLabel>("lblLogoShadow1", QStringLiteral("Lumora"), Picture1);
    lblLogoTop = named<QLabel>("lblLogoTop", QStringLiteral("Lumora"), Picture1);
    for (QLabel *text : {lblLogoShadow2, lblLogoShadow1, lblLogoTop}) {
        text->setFont(logoFont);
        text->setAlignment(Qt::AlignCenter);
        logo->addWidget(text, 0, 0);
    }
    lblLogoShadow2->setStyleSheet(QStringLiteral("color: #606060"));
    lblLogoShadow1->setStyleSheet(QStringLiteral("color: #a0a0a0"));
    Image1 = named<QLabel>("Image1", QStringLiteral("Audio Playback System"), Picture1);
    Image1->setAlignment(Qt::AlignCenter);
    logo->addWidget(Image1, 1, 0);

    lblVersion = named<QLabel>("lblVersion", this);
    lblVersion->setText(QStringLiteral("Version ") + programVersion());
    // Five lines of our own, each ended as the information box has always shown them.
    lbl_info = named<QLabel>("lbl_info", this);
    lbl_info->setText(QStringLiteral("Sound playback for the theatre\r\n"
                                     "32 playback channels and a preview channel\r\n"
                                     "Presets and playlists for every cue of the show\r\n"
                                     "Triggers from keyboard, MIDI, time code and panels\r\n"
                                     "Free software built with Qt, FFmpeg and PortAudio\r\n"));
    lblOS = named<QLabel>("lblOS", this);
    lblOS->setVisible(false);
    ScreenSizeMsg = named<QLabel>("ScreenSizeMsg", this);
    ScreenSizeMsg->setVisible(false);
    ProgressBar = named<QProgressBar>("ProgressBar", this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setVisible(false);
    btnOK = named<QPushButton>("btnOK", QStringLiteral("OK"), this);
    btnOK->setVisible(false);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Picture1);
    layout->addWidget(lblVersion);
    layout->addWidget(lbl_info);
    layout->addWidget(ScreenSizeMsg);
    layout->addWidget(ProgressBar);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblOS);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    layout->addLayout(bottom);

    if (welcomeShowsResizeMessage(primaryScreenWidth(), globals().Resizing, IsSmallFonts())) {
        ScreenSizeMsg->setText(QStringLiteral("Resizing main screen elements! Please wait..."));
        ScreenSizeMsg->setVisible(true);
        ProgressBar->setVisible(true);
    }
}

void Welcome::showSplash()
{
    setWindowModality(Qt::NonModal);
    btnOK->setVisible(false);
    ProgressBar->setValue(ProgressBar->minimum());
    show();
    raise();
    repaint();
}

void Welcome::showInfoBox()
{
    ScreenSizeMsg->setVisible(false);
    ProgressBar->setVisible(false);
    btnOK->setVisible(true);
    // Modal without blocking the caller: the operator closes it with OK.
    hide();
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    btnOK->setFocus();
}

void Welcome::btnOK_Click()
{
    hide();
}

Welcome *welcomeWindow()
{
    if (!g_welcome)
        g_welcome = new Welcome;
    return g_welcome;
}

Welcome *loadedWelcome()
{
    return g_welcome;
}

QString programVersion()
{
    return QStringLiteral("%1.%2.%3")
        .arg(LUMORA_VERSION_MAJOR)
        .arg(LUMORA_VERSION_MINOR)
        .arg(LUMORA_VERSION_PATCH);
}

void unloadWelcome()
{
    delete g_welcome;
}

UserMessage::UserMessage(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("UserMessage"));
    setWindowTitle(QStringLiteral("Lumora"));
    Frame1 = named<QFrame>("Frame1", this);
    Frame1->setFrameShape(QFrame::StyledPanel);
    Picture1 = named<QFrame>("Picture1", Frame1);
    lblMessage = named<QLabel>("lblMessage", Frame1);
    lblMessage->setMinimumWidth(320);
    // A file or device name is shown as it is, never read as markup.
    lblMessage->setTextFormat(Qt::PlainText);
    ProgressBar = named<QProgressBar>("ProgressBar", Frame1);
    ProgressBar->setRange(0, 100);
    // A bar never set would show no figure at all until its first caller's step.
    ProgressBar->setValue(ProgressBar->minimum());
    ProgressBar->setVisible(false);
    auto *inner = new QVBoxLayout(Frame1);
    inner->addWidget(Picture1);
    inner->addWidget(lblMessage);
    inner->addWidget(ProgressBar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
}

UserMessage *userMessageWindow()
{
    if (!g_userMessage)
        g_userMessage = new UserMessage;
    return g_userMessage;
}

void unloadUserMessage()
{
    delete g_userMessage;
}

void UserMessageSeam::show(bool progressVisible)
{
    UserMessage *window = userMessageWindow();
    window->ProgressBar->setVisible(progressVisible);
    window->lblMessage->setText(globals().UserMessageText);
    // Shown first at the size its text needs (a new window is far larger), then widened for a
    // longer text.
    if (window->isVisible())
        window->resize(window->size().expandedTo(window->sizeHint()));
    else
        window->adjustSize();
    // On top of the show, but the keys stay with the operator's window: Escape must still stop.
    showWithoutActivating(window);
    window->raise();
    waitUntilExposed(window);
    // One turn of the event loop so the new size is taken and the text is on screen before the
    // caller goes on; the operator's clicks wait, so none of them runs inside the operation
    // that is starting.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    window->repaint();
}

int UserMessageSeam::progressMaximum() const
{
    return 100;
}

void UserMessageSeam::setProgress(int value)
{
    if (g_userMessage)
        g_userMessage->ProgressBar->setValue(qBound(0, value, progressMaximum()));
}

void UserMessageSeam::hide()
{
    if (g_userMessage) {
        g_userMessage->ProgressBar->setVisible(false);
        g_userMessage->hide();
    }
}

UserMessageSeam &userMessageSeam()
{
    static UserMessageSeam seam;
    return seam;
}
