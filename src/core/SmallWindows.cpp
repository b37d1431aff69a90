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
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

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

// The message broken into lines no wider than width: at spaces where it can, inside a long
// name (a device's, a file's) where it must, so that every letter of it is shown.
QString brokenToWidth(const QString &text, const QFont &font, int width)
{
    QStringList lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // The space a line was broken at is not drawn.
            while (part.size() > 1 && part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines << QString();
    }
    return lines.join(QLatin1Char('\n'));
}

// A margin kept free on either side of the screen for the window's frame.
constexpr int kScreenMargin = 16;

// The widest line the please-wait window can show on its screen.
int messageRoom(const UserMessage *window)
{
    const QScreen *screen = window->screen();
    const int free = screen ? screen->availableGeometry().width() : 640;
    const QMargins outer = window->layout()->contentsMargins();
    const QMargins inner = window->Frame1->layout()->contentsMargins();
    const int chrome = outer.left() + outer.right() + inner.left() + inner.right()
                       + 2 * window->Frame1->frameWidth() + 2 * kScreenMargin;
    return std::max(window->lblMessage->minimumWidth(), free - chrome);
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
    const QString text = globals().UserMessageText;
    window->lblMessage->setText(
        brokenToWidth(text, window->lblMessage->font(), messageRoom(window)));
    // Shown at the size its text needs (a new window is far larger); widened, never narrowed,
    // for a longer text, so the box does not jump while devices open one after the other.
    // The frames' layouts take the new text now, not at the next turn of the event loop.
    window->Frame1->layout()->activate();
    window->layout()->activate();
    const QSize need = window->sizeHint();
    window->resize(window->isVisible() ? std::max(window->width(), need.width()) : need.width(),
                   need.height());
    // On top of the show, but the keys stay with the operator's window: Escape must still stop.
    showWithoutActivating(window);
    fitOnScreen(window);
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
