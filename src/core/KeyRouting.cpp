#include "core/KeyRouting.h"

#include "core/InputCodes.h"
#include "core/ProgramState.h"
#include "core/seams/MainWindowSeam.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A key the map has no code for still passes through it (the channel pages swallow it), under
// a code no table lists.
constexpr int kUnnamedKey = 255;

class KeyRouter final : public QObject
{
public:
    QHash<const QWidget *, KeyPolicy> policies;
    int holding = 0;

    // Hands the held keys on, in the order they came, to the controls that got them.
    void release()
    {
        for (Held &h : m_held) {
            if (h.receiver)
                QCoreApplication::postEvent(h.receiver, h.event.release());
        }
        m_held.clear();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sees every event of the program: the cheap tests first.
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const auto it = policies.constFind(widget->window());
        const bool box = it == policies.constEnd() &&
                         qobject_cast<const QMessageBox *>(widget->window()) != nullptr;
        if (it == policies.constEnd() && !box)
            return false;
        if (holding > 0 && !box) {
            m_held.push_back(Held{widget, std::unique_ptr<QEvent>(event->clone())});
            return true;
        }
        // A key the control leaves travels up to its parents, each time through this filter:
        // only its first delivery counts.
        if (event == m_lastEvent && m_lastReceiver && widget == m_lastReceiver->parentWidget()) {
            m_lastReceiver = widget;
            return false;
        }
        m_lastEvent = event;
        m_lastReceiver = widget;

        auto *key = static_cast<QKeyEvent *>(event);
        if (box) {
            // A message box has the keyboard while it is up, and keeps its keys; Escape there
            // stops the channels as well before the box takes it as its own (closes, or
            // answers No or Cancel). Other dialogs keep Escape to themselves: it only cancels a
            // file or input dialog.
            if (type == QEvent::KeyPress && key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
                const WindowsKey k = windowsKey(*key);
                seams().mainWindow().mapKeyDown(k.code, k.shift);
            }
            return false;
        }
        if (fieldKeepsKey(widget, *key) || !(*it)(*key))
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
    struct Held
    {
        QPointer<QWidget> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> m_held;
    const QEvent *m_lastEvent = nullptr;   // compared, never read
    QPointer<QWidget> m_lastReceiver;
};

// What kind of typing a control takes.
enum class Field { None, Line, Number, Text };

Field fieldKind(const QWidget *w)
{
    if (!w || !w->isEnabled())
        return Field::None;
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->isReadOnly() ? Field::None : Field::Line;
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w)) {
        // A spin button that only steps has a read-only text of its own.
        const auto *text = spin->findChild<const QLineEdit *>();
        return spin->isReadOnly() || !text || text->isReadOnly() ? Field::None : Field::Number;
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable() && combo->lineEdit() && !combo->lineEdit()->isReadOnly()
                   ? Field::Line
                   : Field::None;
    if (const auto *text = qobject_cast<const QTextEdit *>(w))
        return text->isReadOnly() ? Field::None : Field::Text;
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return plain->isReadOnly() ? Field::None : Field::Text;
    return Field::None;
}

bool isEditShortcut(const QKeyEvent &event)
{
    for (QKeySequence::StandardKey k : {QKeySequence::Copy, QKeySequence::Cut,
                                        QKeySequence::Paste, QKeySequence::Undo,
                                        QKeySequence::Redo, QKeySequence::SelectAll}) {
        if (event.matches(k))
            return true;
    }
    return false;
}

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

bool fieldKeepsKey(const QWidget *focus, const QKeyEvent &event)
{
    const Field field = fieldKind(focus);
    if (field == Field::None)
        return false;
    if (isEditShortcut(event))
        return true;
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return field != Field::Line;
    default:
        break;
    }
    const QString text = event.text();
    return !text.isEmpty()
           && std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isPrint(); });
}

KeysHeld::KeysHeld()
{
    ++router().holding;
}

KeysHeld::~KeysHeld()
{
    KeyRouter &r = router();
    if (--r.holding == 0)
        r.release();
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
