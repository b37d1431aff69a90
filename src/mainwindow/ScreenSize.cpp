#include "mainwindow/ScreenSize.h"

#include "mainwindow/MainForm.h"

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/SmallWindows.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDial>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString kSmallFonts = QStringLiteral("Small Fonts");
const QString kTahoma = QStringLiteral("Tahoma");

int g_testScreenWidth = 0;

// The screen the window is designed for.
constexpr int kDesignScreenWidth = 1024;

int shrunk(int size, double scale)
{
    // Negative measures mean "the style decides"; a line stays at least one pixel.
    return size > 0 ? std::max(1, int(size * scale)) : size;
}

// A fresh copy of the program's style; Fusion when the factory does not know it by name.
QStyle *newBaseStyle()
{
    QStyle *style = QStyleFactory::create(QApplication::style()->name());
    return style ? style : QStyleFactory::create(QStringLiteral("Fusion"));
}

// The style's own measures, shrunk.
class ShrunkStyle final : public QProxyStyle
{
public:
    explicit ShrunkStyle(double scale)
        : QProxyStyle(newBaseStyle())
        , m_full(newBaseStyle())
        , m_scale(scale)
    {}

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        return shrunk(QProxyStyle::pixelMetric(metric, option, widget), m_scale);
    }
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption *option,
                      const QWidget *widget) const override
    {
        return shrunk(QProxyStyle::layoutSpacing(control1, control2, orientation, option, widget),
                      m_scale);
    }
    // What the style adds around a control's text (frames, arrows, indicators, padding)
    // shrinks; the text keeps the room its font needs. The arrows of list and spin boxes are
    // drawn at their full width, so those boxes keep it beside their text.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override
    {
        const QSize full = m_full->sizeFromContents(type, option, contents, widget);
        const int padding = full.width() - contents.width();
        const bool arrows = type == CT_ComboBox || type == CT_SpinBox;
        return {contents.width() + (arrows ? padding : shrunk(padding, m_scale)),
                contents.height() + shrunk(full.height() - contents.height(), m_scale)};
    }

    double scale() const { return m_scale; }

private:
    std::unique_ptr<QStyle> m_full; // the measures before shrinking
    double m_scale;
};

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

void shrinkControls(QWidget *root, double scale)
{
    // The layouts first, while their spacing still comes from the full-size style.
    for (QLayout *layout : root->findChildren<QLayout *>()) {
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(shrunk(m.left(), scale), shrunk(m.top(), scale),
                                   shrunk(m.right(), scale), shrunk(m.bottom(), scale));
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            grid->setHorizontalSpacing(shrunk(grid->horizontalSpacing(), scale));
            grid->setVerticalSpacing(shrunk(grid->verticalSpacing(), scale));
            for (int col = 0; col < grid->columnCount(); ++col)
                grid->setColumnMinimumWidth(col, shrunk(grid->columnMinimumWidth(col), scale));
            for (int row = 0; row < grid->rowCount(); ++row)
                grid->setRowMinimumHeight(row, shrunk(grid->rowMinimumHeight(row), scale));
        } else if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
            box->setSpacing(shrunk(box->spacing(), scale));
        }
    }
    auto *style = new ShrunkStyle(scale);
    style->setParent(root);
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (w->isWindow())
            continue;
        w->setMinimumSize(shrunk(w->minimumWidth(), scale), shrunk(w->minimumHeight(), scale));
        const QSize most = w->maximumSize();
        w->setMaximumSize(
            most.width() < QWIDGETSIZE_MAX ? shrunk(most.width(), scale) : QWIDGETSIZE_MAX,
            most.height() < QWIDGETSIZE_MAX ? shrunk(most.height(), scale) : QWIDGETSIZE_MAX);
        w->setStyle(style);
    }
}

void fitButtonsToText(QWidget *root)
{
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        const QString caption = QString(b->text()).remove(QLatin1Char('&'));
        // Frame and margins around the caption, shrunk with the rest on a small screen.
        const auto *shrunkStyle = dynamic_cast<const ShrunkStyle *>(b->style());
        const int padding = shrunkStyle ? shrunk(16, shrunkStyle->scale()) : 16;
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + padding);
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
    // A smaller screen makes the window a smaller copy of itself.
    if (s.smallScreenFontSize)
        s.scale = double(s.size.width()) / kDesignScreenWidth;
    return s;
}

QString resizeFontFamily(int screenWidth, bool tahomaInstalled)
{
    if (screenWidth >= 600 && screenWidth <= 1023) {
        // The small screens' font is a narrow one; Linux has it under other names.
        QFont::insertSubstitutions(kSmallFonts, {QStringLiteral("Liberation Sans Narrow"),
                                                 QStringLiteral("Nimbus Sans Narrow"),
                                                 QStringLiteral("DejaVu Sans Condensed")});
        return kSmallFonts;
    }
    return tahomaInstalled ? kTahoma : QString();
}

void MainForm::SetScreenSize()
{
    const ScreenSizing s = ::SetScreenSize(screenWidthOf(this), globals().Resizing, IsSmallFonts());
    m_mainResizerOn = s.relayout;
    m_resizeFontsPending = s.resizeFontsPending;
    m_smallScreenFontSize = s.smallScreenFontSize;
    m_scale = s.scale;
    m_screenSize = s.size;
    if (!s.size.isEmpty())
        resize(s.size);
    setWindowState(s.maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

void MainForm::holdScreenSize()
{
    if (m_screenSize.isEmpty())
        return;
    if (m_smallScreenFontSize) {
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
        setMinimumSize(0, 0);
    }
    layout()->activate();
    if (width() > m_screenSize.width() || height() > m_screenSize.height())
        resize(m_screenSize.boundedTo(size()));
    // A window manager that found the window too large for the screen, or took the size asked
    // above for the operator's, left it unmaximized, its title bar pushing the bottom row off
    // the screen: asked again, it maximizes it to what the screen has room for.
    if (m_smallScreenFontSize && isVisible()) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        setWindowState(windowState() | Qt::WindowMaximized);
    }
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
    if (m_scale < 1.0) {
        shrinkControls(this, m_scale);
        // The meters show no text: the height a percentage would need is none of theirs, and
        // they take the height of the controls beside them.
        for (const char *name : {"MeterL", "MeterR"})
            findChild<QWidget *>(QLatin1String(name))->setMinimumHeight(1);
        // Two rows of a sound list at the least: it takes whatever height the panel has over.
        for (const ChannelPanel &p : m_panels) {
            const int frame = 2 * p.lstSoundlist->frameWidth();
            p.lstSoundlist->setMinimumHeight(2 * p.lstSoundlist->fontMetrics().height() + frame);
        }
    }
    fitToText();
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
    fitToText();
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
    fitToText();
    // The bold face of the PLAY buttons widens the channels once more.
    holdScreenSize();
}
