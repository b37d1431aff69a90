#include "core/KeyRouting.h"

#include "core/InputCodes.h"
#include "core/ProgramState.h"
#include "core/Seams.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

// A key the map has no code for still passes through it (the channel pages swallow it), under
// a code no table lists.
constexpr int kUnnamedKey = 255;

class KeyRouter final : public QObject
{
public:
    QHash<const QWidget *, KeyPolicy> policies;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sees every event of the program: the cheap tests first.
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const auto it = policies.constFind(widget->window());
        if (it == policies.constEnd())
            return false;
        // A key the control leaves travels up to its parents, each time through this filter:
        // only its first delivery counts.
        if (event == m_lastEvent && m_lastReceiver && widget == m_lastReceiver->parentWidget()) {
            m_lastReceiver = widget;
            return false;
        }
        m_lastEvent = event;
        m_lastReceiver = widget;

        auto *key = static_cast<QKeyEvent *>(event);
        if (!(*it)(*key))
            return false;
        const WindowsKey k = windowsKey(*key);
        // X11 repeats a held key as release and press pairs: a held channel key is one press
        // and one release.
        if (key->isAutoRepeat() && isChannelKeyCode(k.code))
            return type == QEvent::KeyPress;
        const int code = k.code ? k.code : kUnnamedKey;
        if (type == QEvent::KeyRelease) {
            seams().mainWindow().mapKeyUp(code, k.shift);
            return false;
        }
        if (seams().mainWindow().mapKeyDown(code, k.shift) != 0)
            return false;
        key->accept();
        return true;
    }

private:
    const QEvent *m_lastEvent = nullptr;   // compared, never read
    QPointer<QWidget> m_lastReceiver;
};

// Lives with the application object.
KeyRouter &router()
{
    static QPointer<KeyRouter> r;
    if (!r) {
        r = new KeyRouter;
        r->setParent(qApp);
        qApp->installEventFilter(r);
    }
    return *r;
}

} // namespace

void setKeyPolicy(QWidget *window, KeyPolicy policy)
{
    CHECK_OR(window, return);
    KeyRouter &r = router();
    if (!policy) {
        r.policies.remove(window);
        return;
    }
    if (!r.policies.contains(window))
        QObject::connect(window, &QObject::destroyed, &r,
                         [&r, window] { r.policies.remove(window); });
    r.policies.insert(window, std::move(policy));
}

KeyPolicy allKeysPolicy()
{
    return [](const QKeyEvent &) { return true; };
}

KeyPolicy channelKeysPolicy()
{
    return [](const QKeyEvent &event) {
        return event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F8;
    };
}
