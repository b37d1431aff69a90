/*
 * Implements small shared widget helpers: an arrows-only spin box, a holder that passes a label's
 * layout requests upward only when its size hint changes, object names for control arrays,
 * background colours, and a list font kept as four settings. The font helpers share one
 * ListFontKeys set. storedListFont reads it, storeListFont sets all four values before writing
 * each key, and onListFontChanged hooks the same action to every key.
 */
#include "mainwindow/Controls.h"

#include "core/SettingsStore.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>

SpinButton::SpinButton(int minimum, int maximum, int step, int value, QWidget *parent)
    : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setSingleStep(step);
    setValue(value);
    // Twenty pixels leaves room for the arrows alone, since textFromValue returns an empty string.
    setFixedWidth(20);
}

LabelHolder::LabelHolder(QLabel *label)
    : m_label(label)
{
    // As the label's parent, the holder receives the label's layout requests instead of the
    // layouts further up.
    label->setParent(this);
    setSizePolicy(label->sizePolicy());
    // Starting value for the comparison in event(), so the first request with an unchanged hint is
    // stopped.
    m_hint = label->sizeHint();
}

QSize LabelHolder::sizeHint() const
{
    return m_label->sizeHint();
}

QSize LabelHolder::minimumSizeHint() const
{
    return m_label->minimumSizeHint();
}

bool LabelHolder::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // The label's text or font changed: the layouts above hear of it only when its size
        // would change.
        if (const QSize hint = m_label->sizeHint(); hint != m_hint) {
            m_hint = hint;
            updateGeometry();
        }
        // Returning true without calling QWidget::event consumes the request, whether or not
        // geometry was updated.
        return true;
    case QEvent::Resize:
        // No layout manages the label, so it is stretched over the whole holder on each resize.
        m_label->setGeometry(rect());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

QString arrayName(const char *name, int index)
{
    return QLatin1String(name) + QLatin1Char('_') + QString::number(index);
}

void setBackground(QWidget *widget, const QColor &colour)
{
    if (!colour.isValid()) {
        widget->setPalette(QPalette());     // inherits its parent's again
        widget->setAutoFillBackground(false);
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QFont storedListFont(const QFont &base, const ListFontKeys &keys)
{
    const SettingsStore &s = settingsStore();
    QFont font = base;
    font.setFamily(s.text(keys.name));
    // A stored size of zero or less keeps base's point size.
    if (s.size(keys.size) > 0)
        font.setPointSizeF(s.size(keys.size));
    font.setBold(s.flag(keys.bold));
    font.setItalic(s.flag(keys.italic));
    return font;
}

void storeListFont(const QFont &font, const ListFontKeys &keys)
{
    SettingsStore &s = settingsStore();
    s.setText(keys.name, font.family());
    s.setSize(keys.size, font.pointSizeF());
    s.setFlag(keys.bold, font.bold());
    s.setFlag(keys.italic, font.italic());
    for (SettingKey key : {keys.name, keys.size, keys.bold, keys.italic})
        s.writeKey(key);
}

void onListFontChanged(const ListFontKeys &keys, QObject *context, std::function<void()> action)
{
    // The action is registered separately for each key.
    for (SettingKey key : {keys.name, keys.size, keys.bold, keys.italic})
        settingsStore().onChanged(key, context, action);
}
