#include "mainwindow/ScreenSize.h"

#include "mainwindow/MainForm.h"

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/SmallWindows.h"

#include <QDial>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>

namespace {

const QString kSmallFonts = QStringLiteral("Small Fonts");
const QString kTahoma = QStringLiteral("Tahoma");

int g_testScreenWidth = 0;

void setFamily(QWidget *w, const QString &family)
{
    QFont f = w->font();
    f.setFamily(family);
    w->setFont(f);
}

void setListFont(QWidget *w)
{
    QFont f = w->font();
    f.setFamily(kSmallFonts);
    f.setBold(false);
    f.setPointSize(7);
    w->setFont(f);
}

} // namespace

int screenWidthOf(const QWidget *window)
{
    if (g_testScreenWidth > 0)
        return g_testScreenWidth;
    const QScreen *screen = window->screen();
    return screen ? screen->geometry().width() : 0;
}

void setScreenWidthForTests(int width)
{
    g_testScreenWidth = width;
}

void fitButtonsToText(QWidget *root)
{
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        const QString caption = QString(b->text()).remove(QLatin1Char('&'));
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + 16);
    }
}

ScreenSizing SetScreenSize(int screenWidth, bool resizing, bool smallFonts)
{
    ScreenSizing s;
    if (!resizing) {
        // Only the design's own screen fills the window; elsewhere it keeps its design size.
        s.maximized = screenWidth == 1024;
        if (!s.maximized)
            s.size = kMainFormDesignSize;
        return s;
    }
    s.relayout = true;
    s.maximized = true;
    if (screenWidth >= 600 && screenWidth <= 799) {
        s.size = QSize(640, 480);
        s.resizeFontsPending = s.smallScreenFontSize = true;
    } else if (screenWidth >= 800 && screenWidth <= 1023) {
        s.size = QSize(800, 600);
        s.resizeFontsPending = s.smallScreenFontSize = true;
    } else if (screenWidth >= 1024 && screenWidth <= 1151) {
        if (smallFonts)
            s.relayout = false;
        s.size = QSize(1024, 768);
    } else {
        s.resizeFontsPending = true;
    }
    return s;
}

QString resizeFontFamily(int screenWidth, bool tahomaInstalled)
{
    if (screenWidth >= 600 && screenWidth <= 1023)
        return kSmallFonts;
    return tahomaInstalled ? kTahoma : QString();
}

void MainForm::SetScreenSize()
{
    const ScreenSizing s = ::SetScreenSize(screenWidthOf(this), globals().Resizing, IsSmallFonts());
    m_mainResizerOn = s.relayout;
    m_resizeFontsPending = s.resizeFontsPending;
    m_smallScreenFontSize = s.smallScreenFontSize;
    if (!s.size.isEmpty())
        resize(s.size);
    m_smallScreenSize = s.size != kMainFormDesignSize ? s.size : QSize();
    setWindowState(s.maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

void MainForm::scrollWhenTooSmall()
{
    // On the small screens the controls cannot shrink to the size the window takes there, even
    // in their small fonts: the window still fits its screen, and what it cannot show at once
    // it scrolls to.
    const QSize least = minimumSizeHint();
    if (m_smallScreenSize.isEmpty() || qobject_cast<QScrollArea *>(centralWidget())
        || (least.width() <= m_smallScreenSize.width()
            && least.height() <= m_smallScreenSize.height()))
        return;
    auto *area = new QScrollArea;
    area->setObjectName(QStringLiteral("MainFormScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(takeCentralWidget());
    setCentralWidget(area);
}

void MainForm::MainResizer_PreResize()
{
    Welcome *splash = loadedWelcome();
    for (QWidget *w : findChildren<QWidget *>()) {
        if (m_smallScreenFontSize || w->objectName() == QLatin1String("Logging")) {
            QFont f = w->font();
            // The log grid stays readable: its text keeps size 9 whatever the screen.
            f.setPointSize(w->objectName() == QLatin1String("Logging") ? 9 : 6);
            w->setFont(f);
        }
        if (splash) {
            QProgressBar *bar = splash->ProgressBar;
            bar->setValue(bar->value() != bar->maximum() ? bar->value() + 1 : bar->minimum());
        }
    }
    fitButtonsToText(this);
}

void MainForm::ChangeResizeFont()
{
    const QString family = resizeFontFamily(screenWidthOf(this),
                                            QFontDatabase::hasFamily(kTahoma));
    if (family.isEmpty())
        return;
    for (QWidget *w : findChildren<QWidget *>())
        setFamily(w, family);
    if (family == kTahoma) {
        for (const ChannelPanel &p : m_panels) {
            QFont f = p.cmdPlay->font();
            f.setBold(false);
            p.cmdPlay->setFont(f);
        }
    }
    fitButtonsToText(this);
}

void MainForm::ModifyResizing()
{
    if (screenWidthOf(this) != 800)
        return;
    for (const ChannelPanel &p : m_panels) {
        QFont f = p.cmdPlay->font();
        f.setFamily(kTahoma);
        f.setBold(true);
        f.setPointSize(10);
        p.cmdPlay->setFont(f);
        p.cmdPlay->update();
        setListFont(p.lstSoundlist);
    }
    setListFont(m_lbxSceneMemory);
    // The knobs shrink to a radius of about 11 pixels.
    for (QDial *knob : {m_strip.knEQGain[2], m_strip.knEQGain[1], m_strip.knEQGain[0],
                        m_strip.knPan})
        knob->setFixedSize(23, 23);
    QFont channelField = m_strip.frmSoundOptions->font();
    channelField.setBold(false);
    m_strip.frmSoundOptions->setFont(channelField);
    // The log columns stay at their smallest: there is no room for more.
    auto *pageWidth = findChild<QSpinBox *>(QStringLiteral("updLogColWidth"));
    pageWidth->setValue(pageWidth->minimum());
    SettingsStore &store = settingsStore();
    store.setNumber(SettingKey::LogColWidth, pageWidth->value());
    store.writeKey(SettingKey::LogColWidth);
    pageWidth->setEnabled(false);
    for (const char *name : {"lblLogoTop", "lblLogoShadow1", "lblLogoShadow2"}) {
        auto *logo = findChild<QLabel *>(QLatin1String(name));
        QFont f = logo->font();
        f.setPointSize(40);
        logo->setFont(f);
    }
    fitButtonsToText(this);
}
