/*
 * Ties controls to entries of the settings store in both directions. Each bind function shows the
 * stored value at once and writes the control's edits back through a connection whose context is
 * the control. It also hands the same show function to the store's onChanged for the key, so later
 * changes redraw the control. The show functions block the control's signals while they set it, so
 * a redraw does not write the value back. steppedSpin adds a spin box held to its step, and
 * onMouseRelease adds an action that runs only on mouse releases.
 */
#include "core/OptionBindings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Notes whether the release the button is handling came from the mouse. The button emits
// released() inside its own release handling, after this filter has seen the event.
class MouseReleaseWatch final : public QObject
{
public:
    // Parented to the button, so the watch and its action end with it.
    MouseReleaseWatch(QAbstractButton *button, std::function<void()> action)
        : QObject(button)
        , m_action(std::move(action))
    {
        button->installEventFilter(this);
        connect(button, &QAbstractButton::released, this, [this] {
            if (!m_mouse)
                return;
            m_mouse = false;
            m_action();
        });
    }

protected:
    // A press, a key or a focus loss in between clears the mark, so a release() that follows
    // keyboard activation runs nothing.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: m_mouse = true; break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusOut: m_mouse = false; break;
        default: break;
        }
        return false;
    }

private:
    std::function<void()> m_action;
    bool m_mouse = false;
};

class SteppedSpinBox final : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &input, int &pos) const override
    {
        const QValidator::State state = QSpinBox::validate(input, pos);
        if (state != QValidator::Acceptable)
            return state;
        // A text in range but off the step counts as Intermediate, not Acceptable.
        return onStep(valueFromText(input)) ? state : QValidator::Intermediate;
    }
    void fixup(QString &input) const override
    {
        bool ok = false;
        const int typed = locale().toInt(input, &ok);
        if (!ok)
            return;
        const int step = singleStep();
        // Rounds to the nearest step counted from the minimum: with minimum 0 and step 5, 12 gives
        // 10 and 13 gives 15, and the result is then kept inside the range.
        const int nearest = minimum() + (typed - minimum() + step / 2) / step * step;
        input = textFromValue(qBound(minimum(), nearest, maximum()));
    }

private:
    bool onStep(int value) const { return (value - minimum()) % singleStep() == 0; }
};

} // namespace

QSpinBox *steppedSpin(int minimum, int maximum, int step, QWidget *parent)
{
    auto *spin = new SteppedSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return spin;
}

void bindCheck(QCheckBox *box, SettingKey key)
{
    SettingsStore &store = settingsStore();
    const auto show = [box, key] {
        const QSignalBlocker quiet(box);
        box->setChecked(settingsStore().flag(key));
    };
    show();
    QObject::connect(box, &QCheckBox::toggled, box,
                     [key](bool on) { settingsStore().setFlag(key, on); });
    store.onChanged(key, box, show);
}

void bindOptions(const std::vector<QRadioButton *> &buttons, SettingKey key,
                 const QStringList &storedTexts, UnnamedOption other)
{
    SettingsStore &store = settingsStore();
    const auto show = [buttons, key, storedTexts, other] {
        // The position of the stored text in storedTexts picks the button: with texts a and b and
        // b stored, the second button is checked.
        const qsizetype i = storedTexts.indexOf(settingsStore().storedText(key));
        const bool known = i >= 0 && i < qsizetype(buttons.size());
        // A stored text with no button either leaves the buttons as they are or, with the other
        // setting, unchecks them all.
        if (!known && other == UnnamedOption::KeepsOption)
            return;
        for (QRadioButton *button : buttons) {
            const QSignalBlocker quiet(button);
            // An exclusive button cannot be cleared while it is the one checked.
            const bool exclusive = button->autoExclusive();
            button->setAutoExclusive(false);
            button->setChecked(known && button == buttons[std::size_t(i)]);
            button->setAutoExclusive(exclusive);
        }
    };
    show();
    // Only as many buttons as there are texts write to the store.
    for (std::size_t i = 0; i < buttons.size() && qsizetype(i) < storedTexts.size(); ++i) {
        QRadioButton *button = buttons[i];
        const QString text = storedTexts[qsizetype(i)];
        QObject::connect(button, &QRadioButton::toggled, button, [key, text](bool on) {
            if (on)
                settingsStore().setFromStoredText(key, text);
        });
    }
    // The redraw is registered once, with the first button as context.
    if (!buttons.empty())
        store.onChanged(key, buttons.front(), show);
}

void bindSpin(QSpinBox *spin, SettingKey key)
{
    SettingsStore &store = settingsStore();
    const auto show = [spin, key] {
        const QSignalBlocker quiet(spin);
        spin->setValue(settingsStore().number(key));
    };
    show();
    QObject::connect(spin, &QSpinBox::valueChanged, spin,
                     [key](int value) { settingsStore().setNumber(key, value); });
    store.onChanged(key, spin, show);
}

void bindText(QLineEdit *edit, SettingKey key)
{
    showStoredText(edit, key);
    // textEdited comes only from the operator's typing, not from setText, so the shown text is not
    // sent back and no signal blocker is needed.
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [key](const QString &text) { settingsStore().setText(key, text); });
}

void showStoredText(QLineEdit *edit, SettingKey key)
{
    const auto show = [edit, key] {
        const QString text = settingsStore().text(key);
        // Rewriting an equal text would move the operator's cursor.
        if (edit->text() != text)
            edit->setText(text);
    };
    show();
    settingsStore().onChanged(key, edit, show);
}

void bindIndex(QComboBox *list, SettingKey key)
{
    SettingsStore &store = settingsStore();
    const auto show = [list, key] {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(settingsStore().number(key));
    };
    show();
    QObject::connect(list, &QComboBox::currentIndexChanged, list, [key](int index) {
        // An index of -1, as when the list is emptied, is not stored.
        if (index >= 0)
            settingsStore().setNumber(key, index);
    });
    store.onChanged(key, list, show);
}

void bindColourPanel(QWidget *panel, SettingKey key)
{
    // Without auto fill, the palette's Window colour would not be painted.
    panel->setAutoFillBackground(true);
    const auto show = [panel, key] {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, settingsStore().colour(key));
        panel->setPalette(palette);
    };
    show();
    settingsStore().onChanged(key, panel, show);
}

void onMouseRelease(QAbstractButton *button, std::function<void()> action)
{
    new MouseReleaseWatch(button, std::move(action));
}
