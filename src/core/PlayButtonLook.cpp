#include "core/PlayButtonLook.h"

#include "core/SettingsStore.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextOption>

namespace {

const char kStateColour[] = "stateColour";
const char kTextColour[] = "textColour";

// Draws the play buttons in place of their style: a style would change the look with the
// pointer's hover and press, and the operator reads the state from the colour alone.
class PlayButtonPainter final : public QObject
{
public:
    static PlayButtonPainter &instance()
    {
        static PlayButtonPainter painter;
        return painter;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button)
            return false;
        paint(button);
        return true;
    }

private:
    // A sound's name is the caption's longest part: it wraps at its blanks (inside a word where
    // one word is wider than the button) so the whole name can be read. A caption taller than
    // the button keeps its first lines, the channel number among them.
    static void paintCaption(QPainter &painter, const QAbstractButton &button, const QColor &colour)
    {
        const QRectF room = QRectF(button.rect()).adjusted(4, 2, -4, -2);
        QTextOption wrap(Qt::AlignHCenter);
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        painter.setFont(button.font());
        const QRectF need = painter.boundingRect(room, button.text(), wrap);
        wrap.setAlignment(Qt::AlignHCenter |
                          (need.height() <= room.height() ? Qt::AlignVCenter : Qt::AlignTop));
        painter.setPen(button.isEnabled()
                           ? colour
                           : button.palette().color(QPalette::Disabled, QPalette::ButtonText));
        painter.save();
        painter.setClipRect(room);
        painter.drawText(room, button.text(), wrap);
        painter.restore();
    }

    static void paint(QAbstractButton *button)
    {
        const QColor state = button->property(kStateColour).value<QColor>();
        const QColor text = button->property(kTextColour).value<QColor>();
        QPainter painter(button);
        // The button paints all of itself, the corners in the colour of what lies behind it,
        // so a change of colour repaints the button alone and not the window under it.
        const QWidget *behind = button->parentWidget() ? button->parentWidget() : button;
        painter.fillRect(button->rect(), behind->palette().color(behind->backgroundRole()));
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 0, 1);
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, state);
        painter.setPen(QPen(Qt::gray, 1));
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(button->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);

        if (button->icon().isNull()) {
            paintCaption(painter, *button, text);
        } else {
            QStyleOptionButton option;
            option.initFrom(button);
            option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            option.rect = button->rect().adjusted(2, 2, -2, -2);
            option.palette.setColor(QPalette::All, QPalette::ButtonText, text);
            button->style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, button);
        }
        if (button->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(button);
            focus.rect = button->rect().adjusted(3, 3, -3, -3);
            button->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, button);
        }
    }
};

} // namespace

void setPlayButtonLook(QAbstractButton *button, const QColor &stateColour,
                       const QColor &textColour)
{
    if (!button)
        return;
    PlayButtonPainter &painter = PlayButtonPainter::instance();
    // Installing again moves the filter to the front without adding a second one.
    if (!button->property(kStateColour).isValid()) {
        button->installEventFilter(&painter);
        button->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    if (button->property(kStateColour).value<QColor>() == stateColour
        && button->property(kTextColour).value<QColor>() == textColour)
        return;
    button->setProperty(kStateColour, stateColour);
    button->setProperty(kTextColour, textColour);
    button->update();
}

void paintPlayButton(QAbstractButton *button, const QColor &colour)
{
    setPlayButtonLook(button, colour, settingsStore().colour(SettingKey::ButtonColorText));
}
