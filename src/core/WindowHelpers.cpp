#include "core/Helpers.h"

#include "core/ProgramState.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>

// The helpers of core/Helpers.h that handle windows; they build with the windows' library.

namespace {

void setTopMost(QWidget *window, bool onTop)
{
    if (!window)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing a window flag hides the window; bring it back without activating it.
    if (visible) {
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

// Some window systems activate every window that is shown, whatever it asked for. While a
// window the program showed by itself settles, its activation goes back to the window the
// operator was using. Only for that moment: a later click into it is the operator's own.
class ActivationReturn final : public QObject
{
public:
    static constexpr int kSettleMs = 1000;

    ActivationReturn(QWidget *shown, QWidget *operatorWindow)
        : QObject(shown), m_operatorWindow(operatorWindow)
    {
        shown->installEventFilter(this);
        QTimer::singleShot(kSettleMs, this, [this] { deleteLater(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            // A button held is the operator's click into the new window.
            if (m_operatorWindow && m_operatorWindow->isVisible()
                && QGuiApplication::mouseButtons() == Qt::NoButton)
                m_operatorWindow->activateWindow();
            deleteLater();
        } else if (event->type() == QEvent::Hide) {
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_operatorWindow;
};

} // namespace

void setCaptions(QObject &window, std::initializer_list<Caption> captions)
{
    for (const Caption &caption : captions) {
        QObject *control = window.objectName() == QLatin1String(caption.name)
                               ? &window
                               : window.findChild<QObject *>(QLatin1String(caption.name));
        if (!control)
            continue;
        // Frames, menus and the settings pages carry their caption as their title.
        if (control->metaObject()->indexOfProperty("title") >= 0)
            control->setProperty("title", caption.text);
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(caption.text);
        else if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(caption.text);
        else if (auto *action = qobject_cast<QAction *>(control))
            action->setText(caption.text);
    }
}

namespace {

class LanguageHook final : public QObject
{
public:
    LanguageHook(QWidget *widget, std::function<void()> texts)
        : QObject(widget)
        , m_texts(std::move(texts))
    {
        widget->installEventFilter(this);
        m_texts();
    }

    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            m_texts();
        return false;
    }

private:
    std::function<void()> m_texts;
};

} // namespace

void retranslateWith(QWidget *widget, std::function<void()> texts)
{
    new LanguageHook(widget, std::move(texts));
}

void showWithoutActivating(QWidget *window)
{
    if (!window || window->isVisible())
        return;
    QWidget *operatorWindow = QApplication::activeWindow();
    const bool asked = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, asked);
    if (operatorWindow && operatorWindow != window)
        new ActivationReturn(window, operatorWindow);
}

void SetWindowTopMost(QWidget *window)
{
    setTopMost(window, true);
}

void SetWindowNotTopMost(QWidget *window)
{
    setTopMost(window, false);
}

namespace {

// A window shown before the window manager framed it was fitted with a guess at its frame (the
// title bar alone; many frames add borders and a handle below). Once the frame is there, the
// window is fitted again with it. Only for that moment: without a window manager no frame
// comes, and the window stays as fitted.
class FramedRefit final : public QObject
{
public:
    static constexpr int kSettleMs = 2000;

    static constexpr const char *kName = "FramedRefit";

    explicit FramedRefit(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
        QTimer::singleShot(kSettleMs, this, [this] { deleteLater(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            if (m_window->frameGeometry().size() != m_window->size()) {
                m_window->removeEventFilter(this);
                deleteLater();
                QTimer::singleShot(0, m_window, [w = m_window] { fitOnScreen(w); });
            }
            break;
        case QEvent::Hide:
            m_window->removeEventFilter(this);
            deleteLater();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
};

} // namespace

void fitOnScreen(QWidget *window)
{
    CHECK_OR(window, return);
    // A maximized or full-screen window is the window manager's to fit.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    QRect frame = window->frameGeometry();
    // Before the window manager has framed it, its title bar still has to be allowed for.
    if (frame.size() == window->size()) {
        frame.setTop(frame.top() - window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
        if (window->isVisible() && !window->findChild<QObject *>(QLatin1String(FramedRefit::kName),
                                                                 Qt::FindDirectChildrenOnly))
            new FramedRefit(window);
    }
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QSize border = frame.size() - window->size();
    const QSize size =
        window->size().boundedTo(free.size() - border).expandedTo(window->minimumSize());
    if (size != window->size()) {
        window->resize(size);
        frame.setSize(size + border);
    }
    const int x = std::clamp(frame.left(), free.left(),
                             std::max(free.left(), free.right() + 1 - frame.width()));
    const int y = std::clamp(frame.top(), free.top(),
                             std::max(free.top(), free.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top())
        window->move(window->pos() + QPoint(x - frame.left(), y - frame.top()));
}

bool IsSmallFonts()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    return QFontMetrics(QApplication::font()).height() < 17;
}
