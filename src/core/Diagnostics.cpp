/*
 * Runs the diagnostics window as one instance made when first needed. systemWindow creates it and
 * keeps it in a QPointer, which turns null by itself once the widget is deleted. Messages pass
 * through AddDebugMessage or AddAudioDebugMessage into append, which stamps the time, keeps at
 * most kMaxLines lines and selects the newest. The Close button only hides the window and keeps
 * its lines. Closing from the title bar deletes it, so the next systemWindow call makes a fresh,
 * empty window.
 */
#include "core/Diagnostics.h"

#include "core/Helpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTime>

namespace {

QPointer<SystemWindow> g_window;

} // namespace

SystemWindow::SystemWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("System"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    lstDebug = new QListWidget(this);
    lstDebug->setObjectName(QStringLiteral("lstDebug"));
    chkShowAudioDebug = new QCheckBox(this);
    chkShowAudioDebug->setObjectName(QStringLiteral("chkShowAudioDebug"));
    // Audio messages are listed unless the operator unticks this box.
    chkShowAudioDebug->setChecked(true);
    chkOnTop = new QCheckBox(this);
    chkOnTop->setObjectName(QStringLiteral("chkOnTop"));
    cmdClear = new QPushButton(this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    applyLanguage();

    connect(chkOnTop, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            SetWindowTopMost(this);
        else
            SetWindowNotTopMost(this);
    });
    connect(cmdClear, &QPushButton::clicked, lstDebug, &QListWidget::clear);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        SetWindowNotTopMost(this);
        hide();
    });
    resize(640, 400);
}

void SystemWindow::applyLanguage()
{
    setWindowTitle(tr("Lumora System Messages"));
    chkOnTop->setText(tr("Always on top"));
    chkShowAudioDebug->setText(tr("Show Audio Messages"));
    cmdClose->setText(tr("Close"));
    cmdClear->setText(tr("Clear"));
}

// A message brings the window up beside the operator's work; the keys stay where they were.
void SystemWindow::AddDebugMessage(const QString &text, bool show)
{
    if (show)
        showWithoutActivating(this);
    append(text);
}

void SystemWindow::AddAudioDebugMessage(const QString &text, bool show)
{
    if (show)
        showWithoutActivating(this);
    // With the box unticked, an audio message still brings the window up but adds no line.
    if (chkShowAudioDebug->isChecked())
        append(text);
}

void SystemWindow::append(const QString &text)
{
    lstDebug->addItem(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ')
                      + text);
    lstDebug->setCurrentRow(lstDebug->count() - 1);
    // The newest line is selected; past the cap the oldest goes.
    while (lstDebug->count() > kMaxLines)
        delete lstDebug->takeItem(0);
    // Selected again after the trim, since removing the first row shifts the rows.
    lstDebug->setCurrentRow(lstDebug->count() - 1);
}

void SystemWindow::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar unloads the window with its lines.
    SetWindowNotTopMost(this);
    event->accept();
    deleteLater();
    // Cleared now rather than when deleteLater runs, so a message arriving in between makes a new
    // window instead of reaching the closing one.
    if (g_window == this)
        g_window = nullptr;
}

void SystemWindow::changeEvent(QEvent *event)
{
    // The texts are set again whenever the window gains focus, as well as on a language change.
    if ((event->type() == QEvent::ActivationChange && isActiveWindow())
        || event->type() == QEvent::LanguageChange)
        applyLanguage();
    QWidget::changeEvent(event);
}

void SystemWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Laid out in twips and divided back into pixels. The list leaves 330 twips on the right and
    // 1200 below for the buttons and boxes.
    const int twip = kTwipsPerPixel;
    const int w = width() * twip;
    const int h = height() * twip;
    const int listWidth = w - 330;
    const int listHeight = h - 1200;
    // A window too small for the list leaves the layout as it was instead of giving negative
    // sizes.
    if (listWidth < 0 || listHeight < 0)
        return;
    lstDebug->setGeometry(0, 0, listWidth / twip, listHeight / twip);
    const int closeLeft = w / 2;
    const int buttonTop = listHeight + 250;
    cmdClose->move(closeLeft / twip, buttonTop / twip);
    cmdClear->move((closeLeft + cmdClose->width() * twip + 100) / twip, buttonTop / twip);
    chkOnTop->move(100 / twip, (listHeight + 200) / twip);
    chkShowAudioDebug->move(100 / twip, (listHeight + 450) / twip);
}

SystemWindow *systemWindow()
{
    if (!g_window)
        g_window = new SystemWindow;
    return g_window;
}

SystemWindow *loadedSystemWindow()
{
    return g_window;
}

void unloadSystemWindow()
{
    // Does nothing when no window is loaded, because the QPointer then reads null.
    delete g_window;
}
