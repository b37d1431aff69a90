#pragma once

#include "core/InputCodes.h"

#include <QSpinBox>
#include <QString>

#include <functional>

class QColor;
class QFont;
class QLabel;
class QObject;
class QWidget;
enum class SettingKey;

// Small helpers the main window's builders share.

// A spin button: only the two arrows; the value is shown by a separate label or text box.
class SpinButton final : public QSpinBox
{
public:
    SpinButton(int minimum, int maximum, int step, int value, QWidget *parent);

protected:
    QString textFromValue(int) const override { return {}; }
};

// Holds a label whose text changes all the time (a playing channel's times) and fills itself
// with it. A label's new text asks every layout above it to work anew, and the channel tabs
// repaint all their channels for that, every second of a show; here the request stops unless
// the label's size hint really changed.
class LabelHolder final : public QWidget
{
public:
    explicit LabelHolder(QLabel *label);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    QLabel *m_label;
    QSize m_hint;
};

// The object name of a member of a control array: "cmdPlay_3".
QString arrayName(const char *name, int index);

// Creates a widget with its object name.
template<typename W, typename... Args>
W *named(const QString &objectName, Args &&...args)
{
    auto *w = new W(std::forward<Args>(args)...);
    w->setObjectName(objectName);
    return w;
}


// Background of a widget; an invalid colour gives it back its normal background.
void setBackground(QWidget *widget, const QColor &colour);

// The four settings that keep a list's font.
struct ListFontKeys
{
    SettingKey name;
    SettingKey size;
    SettingKey bold;
    SettingKey italic;
};
// base with the stored name, size (when one is stored), bold and italic.
QFont storedListFont(const QFont &base, const ListFontKeys &keys);
// Sets the four settings from the font and writes them to the file together.
void storeListFont(const QFont &font, const ListFontKeys &keys);
// Runs action, with context alive, whenever one of the four settings changes or is loaded.
void onListFontChanged(const ListFontKeys &keys, QObject *context, std::function<void()> action);
