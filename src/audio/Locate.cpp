#include "audio/Locate.h"

#include "audio/ChannelClock.h"
#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/ShowEvents.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QPointer<Locate> g_locate;
const QString kEmptyForm = QStringLiteral("__:__:__");

template<typename T, typename... Args>
T *named(const char *name, Args &&...args)
{
    auto *widget = new T(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A pair of places: its digits in order, the placeholders left out.
int pairValue(QStringView pair)
{
    int value = 0;
    for (QChar ch : pair) {
        if (ch.isDigit())
            value = value * 10 + ch.digitValue();
    }
    return value;
}

} // namespace

std::optional<int> locateSeconds(const QString &shown)
{
    if (shown == kEmptyForm || shown.size() != kEmptyForm.size() || shown[2] != QLatin1Char(':')
        || shown[5] != QLatin1Char(':'))
        return std::nullopt;
    const QStringView text(shown);
    return pairValue(text.mid(0, 2)) * 3600 + pairValue(text.mid(3, 2)) * 60
           + pairValue(text.mid(6, 2));
}

Locate::Locate(QWidget *parent)
    : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("Locate"));
    frmGoTo = named<QGroupBox>("frmGoTo", this);
    TimeInput = named<QLineEdit>("TimeInput", frmGoTo);
    TimeInput->setInputMask(QStringLiteral("99:99:99;_"));
    QFont mono = TimeInput->font();
    mono.setPointSize(mono.pointSize() + 6);
    TimeInput->setFont(mono);
    btnClear = named<QPushButton>("btnClear", QStringLiteral("Clear"), frmGoTo);
    btnOK = named<QPushButton>("btnOK", QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = named<QPushButton>("btnCancel", QStringLiteral("Cancel"), this);

    auto *entry = new QHBoxLayout(frmGoTo);
    entry->addWidget(TimeInput, 1);
    entry->addWidget(btnClear);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frmGoTo);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClear_Click(); });
    connect(TimeInput, &QLineEdit::returnPressed, this, [this] { btnOK_Click(); });
    retranslateUi();
}

void Locate::retranslateUi()
{
    // OK reads the same in both languages.
    btnCancel->setText(tr("Cancel"));
    btnClear->setText(tr("Clear"));
}

void Locate::keyPressEvent(QKeyEvent *event)
{
    // Escape is Cancel, as in every dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnCancel_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Locate::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void Locate::openForCurrentChannel()
{
    // The frame and the title are the window's own, set in the language at each opening.
    frmGoTo->setTitle(tr("Go to time (Hrs./Min./Sec.)"));
    setWindowTitle(tr("Channel ") + QString::number(globals().CurrentChannel + 1));
    // It stays above the window it was opened from while the operator clicks back into that
    // window, as a dialog does; a hidden dialog's bond to another window is left alone.
    QWidget *opener = QApplication::activeWindow();
    if (opener && opener != this && opener->windowHandle() && !isVisible()) {
        create();
        windowHandle()->setTransientParent(opener->windowHandle());
    }
    show();
    fitOnScreen(this);
    raise();
    activateWindow();
    TimeInput->setCursorPosition(0);
    TimeInput->setFocus();
}

void Locate::btnOK_Click()
{
    const std::optional<int> seconds = locateSeconds(TimeInput->displayText());
    if (!seconds) {
        if (TimeInput->displayText() == kEmptyForm)
            hide();
        return;
    }
    const int c = globals().CurrentChannel;
    if (c < 0 || c >= kChannelCount || !channelModel().ChannelLoaded[c])
        return;
    // Nothing is shown as reached that the engine did not reach: a time past the end of the
    // sound is refused, and the dialog stays open for another try.
    const int length = LMA__Channel_GetLengthInSec(c);
    if (*seconds > length || !LMA__Channel_SetPositionInSec(c, *seconds))
        return;

    ChannelPosition at{ChannelPosition::Located, *seconds, length};
    // At the very start the slider stays where it stands.
    if (*seconds >= 1)
        at.percent = playPercent(length, *seconds);
    tellPosition(c, at);
    hide();
}

void Locate::btnCancel_Click()
{
    hide();
}

void Locate::btnClear_Click()
{
    TimeInput->setText(QString());
    TimeInput->setCursorPosition(0);
    TimeInput->setFocus();
}

Locate *locateDialog()
{
    if (!g_locate)
        g_locate = new Locate;
    return g_locate;
}

void unloadLocate()
{
    delete g_locate;
}
