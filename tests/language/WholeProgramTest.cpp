/*
 * Drives the fully started program through every window and page, using everyView() to list the
 * views and walk() to open each one. For each view the checks are that the frame fits the screen,
 * that no caption is cut, and that German shows no English where the .ts file has German. Cut
 * captions are found by comparing font-metric widths with the room the style gives. English left
 * in German is found through englishOnlyTexts() and englishCaptions(), less the kEnglishInGerman
 * exceptions. Other cases watch the please-wait window's paints through an application event
 * filter, check the small-screen main window and a PLAY, and test the LR-1 reader after a script
 * change and the log after a recall. Cases that need a given screen size are skipped unless
 * requestedTestScreen() matches the primary screen.
 */
#include "ProgramFixture.h"

#include "audio/Locate.h"
#include "support/RenderFixture.h"
#include "core/ChannelModel.h"
#include "core/Diagnostics.h"
#include "core/Helpers.h"
#include "core/Options.h"
#include "core/SmallWindows.h"
#include "core/ShowEvents.h"
#include "core/seams/ViewsSeam.h"
#include "mainwindow/MainForm.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1TextReader.h"
#include "presets/InitPlaylist.h"
#include "tools/FtpWindow.h"
#include "tools/MediaTools.h"
#include "triggers/GpioPage.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <vector>

// The whole program after its real start-up: every window it has, opened the way the operator
// opens it, on the screen sizes it is made for, in both languages.
namespace {

// Captions a window shortens on purpose: none so far.
struct Elided
{
    const char *window;
    const char *control;
};
constexpr Elided kElidedOnPurpose[] = {
    {"", ""},
};

// Excuses a widget from every cut check when both its own object name and its top-level window's
// object name match an entry exactly; cutCaptions applies this through its visible() test.
bool elidedOnPurpose(const QWidget *w)
{
    for (const Elided &e : kElidedOnPurpose) {
        if (w->window()->objectName() == QLatin1String(e.window)
            && w->objectName() == QLatin1String(e.control))
            return true;
    }
    return false;
}

// The text as drawn: a single & marks the mnemonic and is not shown.
QString shown(QString text)
{
    // A doubled && is a literal ampersand, so it is parked as a control character while the single
    // ampersands are removed. "Save && &Close" becomes "Save \x01 &Close", then "Save \x01 Close",
    // then "Save & Close".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Measures each line of a caption on its own and keeps the widest, since a caption split by \n is
// drawn line under line: "Start\nAll channels" needs the width of "All channels".
int widest(const QFontMetrics &fm, const QString &text)
{
    int width = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = std::max(width, fm.horizontalAdvance(line));
    return width;
}

// The window and the nearest control with a name.
QString where(const QWidget *w)
{
    // Climbs to the nearest ancestor that has an object name, for controls created without one.
    // The window part always comes from w->window(), so an unnamed label in a named frame reports
    // as window/frame.
    const QWidget *named = w;
    while (named->objectName().isEmpty() && named->parentWidget())
        named = named->parentWidget();
    return w->window()->objectName() + QLatin1Char('/') + named->objectName();
}

// Builds one finding, for example MainForm/lblStop "Stop:" needs 40 px, has 32; word-wrap checks
// append " high" because their numbers are heights.
QString cut(const QWidget *w, const QString &text, int need, int has)
{
    return QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(where(w), text).arg(need).arg(has);
}

// Every caption of the window's visible labels, buttons, frames, headers and tabs that its
// control cannot show whole.
QStringList cutCaptions(QWidget *window)
{
    QStringList found;
    // Passes over hidden widgets, widgets of zero width and any widget excused by elidedOnPurpose.
    const auto visible = [](const QWidget *w) {
        return w->isVisible() && w->width() > 0 && !elidedOnPurpose(w);
    };
    for (QLabel *label : window->findChildren<QLabel *>()) {
        const QString text = shown(label->text());
        // Rich text is left out, whether it is declared or guessed by Qt::mightBeRichText under
        // AutoText, because the plain font metrics used here do not measure laid-out markup.
        if (!visible(label) || text.trimmed().isEmpty() || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            continue;
        // The room is the contents rectangle shrunk by the label's margin on all four sides, so
        // the margin never counts as space for text.
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                          -label->margin(), -label->margin());
        const QFontMetrics fm = label->fontMetrics();
        // A wrapping label cannot be too narrow, only too short. boundingRect wraps the text at
        // the room's width, and the height that results is compared with the room's height.
        if (label->wordWrap()) {
            const int need = fm.boundingRect(room, Qt::TextWordWrap, text).height();
            if (need > room.height())
                found << cut(label, text, need, room.height()) + QStringLiteral(" high");
        } else if (widest(fm, text) > room.width()) {
            found << cut(label, text, widest(fm, text), room.width());
        }
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        const QString text = shown(button->text());
        if (!visible(button) || text.trimmed().isEmpty())
            continue;
        // The option is filled the way the button would paint itself, so that subElementRect
        // returns the area the style leaves for text and icon. Tool buttons and other button kinds
        // reach the continue below and are not checked.
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        QStyle::SubElement contents;
        if (qobject_cast<QPushButton *>(button))
            contents = QStyle::SE_PushButtonContents;
        else if (qobject_cast<QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        else
            continue;
        const int room = button->style()->subElementRect(contents, &opt, button).width();
        // An icon adds its width plus four pixels of spacing: a 16 px icon before text 60 px wide
        // needs 80 px.
        const int need = widest(button->fontMetrics(), text)
                         + (opt.icon.isNull() ? 0 : opt.iconSize.width() + 4);
        if (need > room)
            found << cut(button, text, need, room);
    }
    for (QGroupBox *box : window->findChildren<QGroupBox *>()) {
        if (!visible(box) || box->title().isEmpty())
            continue;
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.textAlignment = box->alignment();
        // The sub-controls mirror a painted group box. The check box is added when the box is
        // checkable, so that the label rectangle is placed after it.
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        if (box->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        opt.lineWidth = 1;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                         QStyle::SC_GroupBoxLabel, box);
        // The title counts as cut when the style places its label past the box's right edge or
        // left of it; the room reported is the box's width from the label's left edge.
        if (label.right() > box->rect().right() || label.left() < 0)
            found << cut(box, shown(box->title()), label.width(), box->width() - label.left());
    }
    for (QHeaderView *header : window->findChildren<QHeaderView *>()) {
        if (!visible(header) || !header->model())
            continue;
        // PM_HeaderMargin applies on both sides of a section's text, hence the doubling: a margin
        // of 4 px turns 50 px of text into a need of 58 px.
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr,
                                                            header);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                continue;
            const QString text =
                header->model()->headerData(section, header->orientation()).toString();
            if (text.trimmed().isEmpty())
                continue;
            const int need = widest(header->fontMetrics(), text) + margin;
            // A horizontal header gives each section its own width; a vertical one gives every row
            // header the header's full width.
            const int has = header->orientation() == Qt::Horizontal ? header->sectionSize(section)
                                                                     : header->width();
            if (need > has)
                found << cut(header, text, need, has);
        }
    }
    // Grid cells: the program's grids are captioned in their cells (a header row, the touch
    // panel's keys), and no cell of them is shortened.
    for (QTableView *grid : window->findChildren<QTableView *>()) {
        if (!visible(grid) || !grid->model())
            continue;
        // Cell text is inset by the focus-frame margin plus one pixel on each side. A metric of 2
        // gives a margin of 6, which is taken off the right of the cell's visual rectangle.
        const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr,
                                                           grid) + 1);
        const QAbstractItemModel *model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (grid->isRowHidden(row) || grid->rowHeight(row) <= 0)
                continue;
            for (int col = 0; col < model->columnCount(); ++col) {
                const QModelIndex index = model->index(row, col);
                const QString text = index.data().toString();
                // Hidden and empty columns are skipped, and so are cells with an index widget,
                // because that widget draws them and their model text is not what is shown.
                if (grid->isColumnHidden(col) || grid->columnWidth(col) <= 0
                    || text.trimmed().isEmpty() || grid->indexWidget(index))
                    continue;
                QFont font = grid->font();
                // A font the model gives for this cell overrides the grid's font, so bold or
                // larger cells are measured in the font they are drawn in.
                if (const QVariant f = index.data(Qt::FontRole); f.isValid())
                    font = f.value<QFont>();
                const QFontMetrics fm(font);
                const QRect room = grid->visualRect(index).adjusted(0, 0, -margin, 0);
                int need = widest(fm, text);
                // With word wrap a cell can break only between words, so its width need is its
                // widest single word. A cell whose wrapped text is more than one pixel taller than
                // the cell is reported by height, and not also by width.
                if (grid->wordWrap()) {
                    need = 0;
                    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+"))))
                        need = std::max(need, fm.horizontalAdvance(word));
                    const int high =
                        fm.boundingRect(room, Qt::TextWordWrap, text).height();
                    if (high > room.height() + 1) {
                        found << cut(grid, text, high, room.height()) + QStringLiteral(" high");
                        continue;
                    }
                }
                if (need > room.width())
                    found << cut(grid, text, need, room.width());
            }
        }
    }
    // The list boxes' shown entries: a box sized for one language's entries cuts the other's.
    for (QComboBox *box : window->findChildren<QComboBox *>()) {
        if (!visible(box) || box->currentText().trimmed().isEmpty())
            continue;
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.currentText = box->currentText();
        // The entry is drawn a pixel inside the field on either side.
        const int has =
            box->style()
                ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box)
                .width() -
            2;
        const int need = box->fontMetrics().horizontalAdvance(box->currentText());
        if (need > has)
            found << cut(box, box->currentText(), need, has);
    }
    for (QTabBar *bar : window->findChildren<QTabBar *>()) {
        if (!visible(bar))
            continue;
        // PM_TabBarTabHSpace is the padding the style adds around a tab's text, so it is taken off
        // the tab's width; tabs hidden with setTabVisible are not reported.
        const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            const QString text = shown(bar->tabText(i));
            const int need = widest(bar->fontMetrics(), text);
            const int has = bar->tabRect(i).width() - space;
            if (bar->isTabVisible(i) && need > has)
                found << cut(bar, text, need, has);
        }
    }
    return found;
}

// The English texts the German translation gives another text for, and every text that reads
// the same in both languages (a German text, or an English one kept as it is somewhere).
struct EnglishOnly
{
    // Source texts whose German translation differs from them, minus every text in either; a
    // caption found here is English that should not appear on a German screen.
    QSet<QString> english;
    // Every German translation plus every source that its translation keeps unchanged; such words
    // may stand on a German screen.
    QSet<QString> either;
};

EnglishOnly englishOnlyTexts()
{
    EnglishOnly texts;
    // A failed open is only an expectation failure. In that case the size assertion in
    // NoCaptionStaysEnglishInGerman stops the case when too few texts come out.
    QFile file(QStringLiteral(LUMORA_SOURCES "/language/translations/lumora_de.ts"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Holds the last source read. In a .ts message the source comes before its translation, so
    // each translation is paired with the source just before it.
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString german = xml.readElementText();
            texts.either.insert(german.trimmed());
            // Compared after trimming, so a translation that differs only in surrounding spaces
            // counts as kept unchanged.
            if (german.trimmed() == source.trimmed())
                texts.either.insert(source.trimmed());
            else
                texts.english.insert(source.trimmed());
        }
    }
    // A source that any message uses as German, or keeps as it is, is taken back out. If one entry
    // keeps "Stop" unchanged, "Stop" is never reported, even where another entry translates it.
    for (const QString &same : std::as_const(texts.either))
        texts.english.remove(same);
    return texts;
}

// Captions the German program keeps in English although another control has German for the
// same words: window/control (an array's members without their index) and the text.
constexpr std::pair<const char *, const char *> kEnglishInGerman[] = {
    {"MainForm/lblStop", "Stop:"},           {"Offsets/lbl_StartHrs", "Hours"},
    {"MTCCues/btnStartCapture", "Capture"}, {"MTCCues/btnStopCapture", "Capture"},
    {"MTCCues/btnStartReset", "Reset"},     {"MTCCues/btnStopReset", "Reset"},
    {"DSPEffects/frmReverb", "Time"},       {"FTP/btnPreviewStop", "Stop"},
    {"FTP/lblLevel", "Volume"},             {"OVForm/Overview", nullptr},
    {"TextReader/Toolbar1", nullptr},
};

// Checks a finding against kEnglishInGerman. An entry with a null caption allows any English text
// on that control; otherwise only its exact text is allowed.
bool englishInGerman(const QString &control, const QString &text)
{
    static const QRegularExpression index(QStringLiteral("_\\d+$"));
    // The control arrives as window/control from where(), and a trailing underscore with digits is
    // cut so that an array member matches its entry: "MainForm/lblStop_3" becomes
    // "MainForm/lblStop".
    const QString member = QString(control).remove(index);
    for (const auto &[at, caption] : kEnglishInGerman) {
        if (member == QLatin1String(at) && (!caption || text == QLatin1String(caption)))
            return true;
    }
    return false;
}

// Every caption of the window's visible labels, buttons, frames, tabs and headers that is still
// in English where the translation has German for it.
QStringList englishCaptions(QWidget *window, const EnglishOnly &texts)
{
    QStringList found;
    // Strips mnemonics and surrounding spaces before the lookup; each finding reads window/control
    // "text".
    const auto check = [&](const QWidget *w, const QString &caption) {
        const QString text = shown(caption).trimmed();
        if (texts.english.contains(text) && !englishInGerman(where(w), text))
            found << where(w) + QStringLiteral(" \"") + text + QLatin1Char('"');
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        // The casts are tried in this order and a widget counts only for its first match; headers
        // without a model are passed over.
        if (auto *label = qobject_cast<QLabel *>(w))
            check(label, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            check(button, button->text());
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            check(box, box->title());
        else if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                check(bar, bar->tabText(i));
        } else if (auto *header = qobject_cast<QHeaderView *>(w); header && header->model()) {
            for (int section = 0; section < header->count(); ++section)
                check(header, header->model()
                                  ->headerData(section, header->orientation())
                                  .toString());
        }
    }
    return found;
}

// One view of the program: a window with one of its pages shown.
struct View
{
    // Label used in SCOPED_TRACE and in failure messages.
    QString name;
    // Object name of the top-level window that must be visible after show has run.
    QString window;
    // Opens the view the way the operator does; it runs once per walk, after the earlier views may
    // have changed what is shown.
    std::function<void()> show;
};

class WholeProgram : public ProgramTest
{
public:
    QWidget *mainWindow() const { return window(QStringLiteral("MainForm")); }

protected:
    // Clicks the widget's centre and drains the event queue, so the slots it triggers have run
    // before the caller looks at anything. A null widget fails the ASSERT, which returns from this
    // helper only.
    static void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        QApplication::processEvents();
    }
    static void clickButton(const char *name)
    {
        click(window(QStringLiteral("MainForm"))->findChild<QWidget *>(QLatin1String(name)));
    }
    static void showPage(QTabWidget *tabs, int index)
    {
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(index);
        QApplication::processEvents();
    }
    static QTabWidget *mainTabs(const char *name)
    {
        return window(QStringLiteral("MainForm"))->findChild<QTabWidget *>(QLatin1String(name));
    }

    // Every window and every page of it, each opened as the operator opens it.
    std::vector<View> everyView()
    {
        std::vector<View> views;
        // One view per channel tab. Each lambda captures only the page number and looks the tab
        // widget up again when it runs.
        for (int page = 0; page < mainTabs("ChannelTabs")->count(); ++page)
            views.push_back({QStringLiteral("channel page %1").arg(page), "MainForm",
                             [page] { showPage(mainTabs("ChannelTabs"), page); }});
        // The preset pages are listed from last to first, so preset page 0 is the one left shown
        // after these views.
        for (int page = mainTabs("SceneTabs")->count() - 1; page >= 0; --page)
            views.push_back({QStringLiteral("preset page %1").arg(page), "MainForm",
                             [page] { showPage(mainTabs("SceneTabs"), page); }});
        // Each pair is a main-window button and the object name of the window that its click
        // opens.
        const std::pair<const char *, const char *> buttons[] = {
            {"cmdDSPEffects", "DSPEffects"}, {"cmdOffset", "Offsets"},
            {"cmd_Cues", "MTCCues"},         {"cmdOverview", "OVForm"},
            {"cmdTextReader", "TextReader"}, {"btnTouchScreen", "TouchScreen1"},
            {"cmdOptions", "Options"},       {"cmdTools", "Tools"},
        };
        for (const auto &[button, name] : buttons)
            views.push_back({QLatin1String(name), QLatin1String(name),
                             [button = button] { clickButton(button); }});
        // The Options pages are listed only when the dialog already exists, which is why walk()
        // creates it before calling this.
        if (Options *options = loadedOptions()) {
            for (QTreeWidgetItemIterator it(options->treOptions); *it; ++it) {
                // Each page is keyed by its tree item's UserRole text. When the view is shown, the
                // lambda finds the item with that key in the current dialog and clicks the centre
                // of its row, as the operator would.
                const QString key = (*it)->data(0, Qt::UserRole).toString();
                views.push_back({QStringLiteral("Options page ") + key, "Options", [key] {
                                     Options *o = optionsDialog();
                                     for (QTreeWidgetItemIterator n(o->treOptions); *n; ++n) {
                                         if ((*n)->data(0, Qt::UserRole).toString() != key)
                                             continue;
                                         const QRect r = o->treOptions->visualItemRect(*n);
                                         QTest::mouseClick(o->treOptions->viewport(),
                                                           Qt::LeftButton, {}, r.center());
                                     }
                                     QApplication::processEvents();
                                 }});
            }
        }
        // The Tools window's two menu pages, reached by clicking the labels lblToolmenu_0 and
        // lblToolmenu_1.
        for (int page = 0; page < 2; ++page)
            views.push_back({QStringLiteral("Tools page %1").arg(page), "Tools", [page] {
                                 click(window(QStringLiteral("Tools"))->findChild<QWidget *>(
                                     QStringLiteral("lblToolmenu_%1").arg(page)));
                             }});
        // The remaining windows have no button in the list above, so they are shown through their
        // accessors directly.
        views.push_back({"FTP", "FTP", [] { ftpWindow()->show(); }});
        views.push_back({"Locate", "Locate", [] { locateDialog()->show(); }});
        views.push_back({"InitPlaylist", "InitPlaylist", [] { initPlaylistDialog()->show(); }});
        views.push_back({"System", "System", [] { systemWindow()->show(); }});
        views.push_back({"GPIO simulator", "GPIOSimulator", [] { gpioSimulatorWindow()->show(); }});
        views.push_back({"UserMessage", "UserMessage", [] { userMessageSeam().show(true); }});
        views.push_back({"Welcome", "Welcome", [] { welcomeWindow()->showInfoBox(); }});
        return views;
    }

    // Opens every view in turn; `check` sees each view's window.
    void walk(const std::function<void(const View &, QWidget *)> &check)
    {
        // Built in two rounds: the Options pages are known once the dialog exists.
        optionsDialog();
        // The list is built after the dialog above exists, so it includes the Options pages. A
        // failed ASSERT_NE below ends the whole walk, not just one view.
        for (const View &view : everyView()) {
            SCOPED_TRACE(view.name.toStdString());
            view.show();
            QApplication::processEvents();
            QWidget *w = window(view.window);
            ASSERT_NE(w, nullptr) << view.window.toStdString();
            EXPECT_TRUE(w->isVisible()) << view.window.toStdString();
            check(view, w);
        }
    }

    // Whether the case runs on the screen its name asks for.
    static bool onItsScreen()
    {
        // An empty requested size means none was asked for, and the case is skipped without
        // failing. A requested size the primary screen does not have fails the expectation and is
        // skipped as well.
        const QSize size = requestedTestScreen();
        EXPECT_TRUE(size.isEmpty() || QGuiApplication::primaryScreen()->size() == size);
        return !size.isEmpty() && QGuiApplication::primaryScreen()->size() == size;
    }

    void everyWindowFits(const QString &language)
    {
        // GTEST_SKIP returns from this helper and marks the case skipped; the TEST bodies call
        // nothing after it.
        if (!onItsScreen())
            GTEST_SKIP() << "needs a screen of its own size: run it alone, as CTest does";
        start(language);
        // availableGeometry leaves out the desktop's panels, so windows must fit in the part where
        // a window may lie.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        walk([&](const View &view, QWidget *w) {
            // frameGeometry includes the window-manager frame, so a window whose client area fits
            // but whose title bar lies off-screen still fails.
            EXPECT_TRUE(screen.contains(w->frameGeometry()))
                << view.name.toStdString() << ": " << w->objectName().toStdString() << " at "
                << w->frameGeometry().x() << "," << w->frameGeometry().y() << " size "
                << w->frameGeometry().width() << "x" << w->frameGeometry().height();
            // A window manager keeps a window at its least size, whatever the screen; a
            // window that scrolls has a least size of its own.
            const QSize least = w->minimumSize().expandedTo(w->minimumSizeHint());
            EXPECT_LE(least.width(), screen.width()) << view.name.toStdString();
            EXPECT_LE(least.height(), screen.height()) << view.name.toStdString();
            // Only the main window has a child named MainFormScroll; for other views this block
            // does nothing.
            if (auto *area = w->findChild<QAbstractScrollArea *>(QStringLiteral("MainFormScroll"))) {
                EXPECT_FALSE(area->horizontalScrollBar()->isVisible()
                             || area->verticalScrollBar()->isVisible())
                    << view.name.toStdString() << ": the main window scrolls";
            }
        });
    }

    void smallScreen(const QString &language);

    // The way a new operator reaches German: started in English, switched in the Options.
    static void switchToGerman()
    {
        // Clicks the main window's Options button, then clicks opt_language_1 six pixels in from
        // its left, on its indicator. It then requires the stored language to have become deutsch.
        QWidget *options = window(QStringLiteral("MainForm"))
                               ->findChild<QWidget *>(QStringLiteral("cmdOptions"));
        click(options);
        auto *german = optionsDialog()->findChild<QRadioButton *>(QStringLiteral("opt_language_1"));
        ASSERT_NE(german, nullptr);
        QTest::mouseClick(german, Qt::LeftButton, {}, QPoint(6, german->height() / 2));
        QApplication::processEvents();
        ASSERT_EQ(globals().Language, QStringLiteral("deutsch"));
    }

    void noCaptionIsCut(const QString &language, bool switched = false)
    {
        if (!onItsScreen())
            GTEST_SKIP() << "needs a screen of its own size: run it alone, as CTest does";
        // A switched run starts in English whatever language is passed, and reaches German only
        // through the Options dialog.
        start(switched ? QStringLiteral("english") : language);
        if (switched)
            switchToGerman();
        QStringList found;
        walk([&](const View &, QWidget *w) {
            // Many views show the main window, so the same cut caption would repeat; each finding
            // is kept once.
            for (const QString &c : cutCaptions(w)) {
                if (!found.contains(c))
                    found << c;
            }
        });
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
};

// Whatever the operator sees in German is German wherever the translation has German for it:
// a caption set once from a literal and never retranslated stays English.
TEST_F(WholeProgram, NoCaptionStaysEnglishInGerman)
{
    // Guards against an empty or unreadable translation file, which would make every check below
    // pass.
    const EnglishOnly texts = englishOnlyTexts();
    ASSERT_GT(texts.english.size(), 500);
    start(QStringLiteral("deutsch"));
    QStringList found;
    walk([&](const View &, QWidget *w) {
        for (const QString &c : englishCaptions(w, texts)) {
            if (!found.contains(c))
                found << c;
        }
    });
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WholeProgram, StartUpSelectsTheInterfaceNodeOfTheOptionsTree)
{
    // Each language starts the program afresh. TearDown is called by hand between them, and the
    // framework calls it once more after the body, when the pointers it resets are already empty.
    for (const char *language : {"english", "deutsch"}) {
        SCOPED_TRACE(language);
        start(QLatin1String(language));
        Options *options = loadedOptions();
        ASSERT_NE(options, nullptr);
        QTreeWidgetItem *selected = options->treOptions->currentItem();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->data(0, Qt::UserRole).toString(), "Interface");
        EXPECT_TRUE(selected->isSelected());
        TearDown();
    }
}

// What the start-up's please-wait window shows each time its progress bar is painted.
class PleaseWaitPaints final : public QObject
{
public:
    // One record per paint of the progress bar: the message label's text, the bar's value and its
    // text, the window's cut captions, and two layout facts.
    struct Shown
    {
        QString caption;
        int value = 0;
        QString percent;
        QStringList cut;
        bool compact = false;   // no higher than its contents need
        bool onScreen = false;  // its frame inside the screen's free area
    };
    std::vector<Shown> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *bar = qobject_cast<QProgressBar *>(watched);
        // Records only the paints of a visible progress bar whose window is named UserMessage;
        // every other event passes through.
        if (event->type() == QEvent::Paint && bar && bar->window()->objectName() == "UserMessage"
            && bar->isVisible()) {
            const auto *label = bar->window()->findChild<QLabel *>(QStringLiteral("lblMessage"));
            QWidget *window = bar->window();
            const QRect screen = window->screen()->availableGeometry();
            shown.push_back({label ? label->text() : QString(), bar->value(), bar->text(),
                             cutCaptions(window),
                             window->height() <= window->sizeHint().height(),
                             screen.contains(window->frameGeometry())});
        }
        // Returning false lets the paint go on, so the window looks as it would without the
        // filter.
        return false;
    }
};

TEST_F(WholeProgram, StartUpPleaseWaitWindowShowsItsCaptionAndItsProgressAdvances)
{
    struct Case
    {
        const char *language;
        const char *starting;
        const char *initializing;
    };
    const Case cases[] = {
        {"english", "Starting the sound devices - please wait...", "Initializing: "},
        {"deutsch", "Soundausgabegeräte werden gestartet - bitte warten...", "Initialisiere: "},
    };
    // Two devices split the bar into halves, so the expected values are 0, 50 and 100.
    devices = {audiolib::OfflineDevice{"Stage Left"},
               audiolib::OfflineDevice{"Stage Right"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        PleaseWaitPaints paints;
        // Installed around start() only, so just the start-up's paints are captured.
        qApp->installEventFilter(&paints);
        start(QLatin1String(c.language));
        qApp->removeEventFilter(&paints);

        ASSERT_FALSE(paints.shown.empty());
        EXPECT_EQ(paints.shown.front().caption, QString::fromUtf8(c.starting));
        EXPECT_EQ(paints.shown.front().value, 0);
        std::vector<int> values;
        for (const PleaseWaitPaints::Shown &s : paints.shown) {
            EXPECT_FALSE(s.caption.isEmpty());
            EXPECT_EQ(s.percent, QString::number(s.value) + "%");
            EXPECT_TRUE(s.cut.isEmpty()) << s.cut.join('\n').toStdString();
            EXPECT_TRUE(s.compact);
            // Repeated paints of one value collapse into one entry. A backward step would add
            // entries, for example 0, 50, 0, 100, and fail the comparison below.
            if (values.empty() || values.back() != s.value)
                values.push_back(s.value);
        }
        // The bar only moves forward, and each device is shown with its share while it opens.
        EXPECT_EQ(values, (std::vector<int>{0, 50, 100}));
        const QString initializing = QString::fromUtf8(c.initializing);
        const std::pair<const char *, int> opened[] = {
            {"Stage Left", 50}, {"Stage Right", 100}};
        for (const auto &[device, value] : opened) {
            EXPECT_TRUE(std::any_of(paints.shown.begin(), paints.shown.end(),
                                    [&](const PleaseWaitPaints::Shown &s) {
                                        // The caption is the prefix, the device name and three
                                        // dots: "Initializing: Stage Left..." together with the
                                        // value 50.
                                        return s.caption == initializing + device + "..."
                                               && s.value == value;
                                    }))
                << device;
        }
        // Gone at the end of the start-up.
        EXPECT_EQ(window(QStringLiteral("UserMessage")), nullptr);
        TearDown();
    }
}

// A sound device's name as a system may give it: longer than the screen is wide, with a run
// of letters no space breaks.
TEST_F(WholeProgram, StartUpPleaseWaitWindowShowsALongDeviceNameWholeOnScreen)
{
    const QString name = QStringLiteral(
        "alsa_output.usb-Focusrite_Scarlett_18i20_USB_0000123456789-00.multichannel-output "
        "(Stage Left and Right Main Loudspeakers, Balcony Delay Line and Foyer Paging)");
    // The offline device reports this name, so the start-up's please-wait caption has to show it.
    devices = {audiolib::OfflineDevice{name.toStdString()}};
    PleaseWaitPaints paints;
    qApp->installEventFilter(&paints);
    start(QStringLiteral("english"));
    qApp->removeEventFilter(&paints);

    // Compares the texts without whitespace, so a caption broken across lines, or with its spaces
    // changed, still counts as showing the whole name.
    const auto letters = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("\\s")));
    };
    // Precondition: in the application font the name is wider than the screen's free area;
    // otherwise the case would not test a name that has to wrap.
    ASSERT_GT(QFontMetrics(qApp->font()).horizontalAdvance(name),
              QGuiApplication::primaryScreen()->availableGeometry().width());
    bool named = false;
    for (const PleaseWaitPaints::Shown &s : paints.shown) {
        SCOPED_TRACE(s.caption.toStdString());
        EXPECT_TRUE(s.cut.isEmpty()) << s.cut.join('\n').toStdString();
        EXPECT_TRUE(s.onScreen);
        EXPECT_TRUE(s.compact);
        named = named || letters(s.caption) == letters("Initializing: " + name + "...");
    }
    EXPECT_TRUE(named) << "the device's whole name was never shown";
}

TEST_F(WholeProgram, EveryWindowFitsOnScreen1024x768InEnglish)
{
    everyWindowFits(QStringLiteral("english"));
}

TEST_F(WholeProgram, EveryWindowFitsOnScreen1024x768InGerman)
{
    everyWindowFits(QStringLiteral("deutsch"));
}

// The small screens: the main window is a smaller copy of itself. It lies on the screen at
// a size that holds every control whole, on every page, with its caption; and a channel plays
// from its PLAY button.
void WholeProgram::smallScreen(const QString &language)
{
    if (!onItsScreen())
        GTEST_SKIP() << "needs a screen of its own size: run it alone, as CTest does";
    start(language);
    // The cast gives access to panel(), which returns a channel's controls by index.
    auto *main = qobject_cast<MainForm *>(mainWindow());
    ASSERT_NE(main, nullptr);
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(main->frameGeometry()))
        << main->frameGeometry().width() << "x" << main->frameGeometry().height();
    // A window's least size is what its controls need whole; the screen's own size must hold
    // it, with room for a window manager's title bar, and no scrolling makes up for it.
    const QSize least = main->minimumSize().expandedTo(main->minimumSizeHint());
    EXPECT_LE(least.width(), main->width()) << least.width() << "x" << least.height();
    EXPECT_LE(least.height(), main->height()) << least.width() << "x" << least.height();
    EXPECT_LE(least.height(), screen.height() - 24) << least.width() << "x" << least.height();
    // Walks from channel 0's frame up to the main window; a scroll area anywhere on the way fails
    // the case.
    for (const QWidget *p = main->panel(0).frmChannel; p != main; p = p->parentWidget())
        EXPECT_EQ(qobject_cast<const QAbstractScrollArea *>(p), nullptr) << "the channels scroll";

    QStringList cutOrOut;
    // Only the main-window views, the channel pages and the preset pages, are shown, each in turn.
    for (const View &view : everyView()) {
        if (view.window != QLatin1String("MainForm"))
            continue;
        view.show();
        QApplication::processEvents();
        // Every channel of a page keeps its controls.
        const int page = mainTabs("ChannelTabs")->currentIndex();
        // Pages 0 to 3 hold eight channels each, so page 2 checks channels 16 to 23; on later
        // pages the loop body does not run.
        for (int c = page * 8; page < 4 && c < page * 8 + 8; ++c) {
            const ChannelPanel &p = main->panel(c);
            const std::vector<const QWidget *> kept{
                p.cmdPlay,     p.cmdAdd,       p.lstSoundlist, p.sldPosition,   p.pnlPos,
                p.pnlDuration, p.updPlayGroup, p.updStopGroup, p.lblChannelInfo};
            for (const QWidget *w : kept)
                EXPECT_TRUE(w->isVisible()) << where(w).toStdString();
            for (const QCheckBox *mode : p.modeBox)
                EXPECT_TRUE(mode->isVisible()) << where(mode).toStdString();
        }
        for (QWidget *w : main->findChildren<QWidget *>()) {
            // Passes over hidden widgets, top-level windows and widgets whose parent is hidden.
            if (!w->isVisible() || w->isWindow() || !w->parentWidget()->isVisible())
                continue;
            // Rows of a list may lie past its end: the list shows them on demand.
            bool listed = false;
            // A widget inside any scroll area counts as listed, and may lie outside its parent or
            // off the screen.
            for (const QWidget *p = w->parentWidget(); p != main; p = p->parentWidget())
                listed = listed || qobject_cast<const QAbstractScrollArea *>(p);
            // Two tests follow. The widget's rectangle in global coordinates must lie on the free
            // screen, and its geometry must lie inside its parent's rectangle, so a control
            // clipped by its parent is caught.
            const QRect onScreen(w->mapToGlobal(QPoint(0, 0)), w->size());
            const QRect inParent = w->geometry();
            if (!listed &&
                (!screen.contains(onScreen) || !w->parentWidget()->rect().contains(inParent)))
                cutOrOut << view.name + QStringLiteral(": ") + where(w) + QStringLiteral(" out");
        }
        // cutCaptions does not look at spin boxes, so their numbers are measured below and merged
        // into the same list.
        QStringList cuts = cutCaptions(main);
        // And the spin boxes' numbers, a text box's margin of two pixels inside their field.
        for (QAbstractSpinBox *spin : main->findChildren<QAbstractSpinBox *>()) {
            auto *field = spin->findChild<QLineEdit *>();
            if (!spin->isVisible() || !field || field->text().isEmpty())
                continue;
            const int has = field->contentsRect().width() - 4;
            const int need = field->fontMetrics().horizontalAdvance(field->text());
            if (need > has)
                cuts << cut(spin, field->text(), need, has);
        }
        // Findings are merged once each, since the main window is checked in every view.
        for (const QString &c : cuts) {
            if (!cutOrOut.contains(c))
                cutOrOut << c;
        }
    }
    EXPECT_TRUE(cutOrOut.isEmpty()) << cutOrOut.join(QLatin1Char('\n')).toStdString();

    // Channel 1 on its page: a click on its sound and on PLAY, as the operator makes them.
    showPage(mainTabs("ChannelTabs"), 0);
    // A WAV file in the test's own folder gives channel 1 something to play.
    const QString wav =
        writeWav(config.path() + QStringLiteral("/bell.wav"), 2, 2 * kRate, qint16(8000));
    SoundList &list = channelModel().lstSoundlist[0];
    // The row is added to the model, and soundListChanged(0) makes the panel's list show it, so
    // that a click can reach it.
    list.rows.push_back({wav, SoundNameFromPath(wav), false});
    main->soundListChanged(0);
    QListWidget *rows = main->panel(0).lstSoundlist;
    // Clicks the centre of the first row's rectangle; the assertion below requires this to have
    // loaded channel 1.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualItemRect(rows->item(0)).center());
    ASSERT_TRUE(channelModel().ChannelLoaded[0]);
    click(main->panel(0).cmdPlay);
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
}

TEST_F(WholeProgram, SmallScreenShowsEveryControlOnScreen800x600InEnglish)
{
    smallScreen(QStringLiteral("english"));
}

TEST_F(WholeProgram, SmallScreenShowsEveryControlOnScreen800x600InGerman)
{
    smallScreen(QStringLiteral("deutsch"));
}

// Same body as the 800x600 cases: the screen size comes from requestedTestScreen, and onItsScreen
// skips the case unless the primary screen has that size.
TEST_F(WholeProgram, SmallScreenShowsEveryControlOnScreen640x480InEnglish)
{
    smallScreen(QStringLiteral("english"));
}

TEST_F(WholeProgram, SmallScreenShowsEveryControlOnScreen640x480InGerman)
{
    smallScreen(QStringLiteral("deutsch"));
}

TEST_F(WholeProgram, NoCaptionIsCutOnScreen1024x768InEnglish)
{
    noCaptionIsCut(QStringLiteral("english"));
}

TEST_F(WholeProgram, NoCaptionIsCutOnScreen1024x768InGerman)
{
    noCaptionIsCut(QStringLiteral("deutsch"));
}

TEST_F(WholeProgram, NoCaptionIsCutAfterSwitchingToGermanOnScreen1024x768)
{
    // Checks for cut captions after a switch made in the running program, rather than after a
    // start already in German.
    noCaptionIsCut(QStringLiteral("deutsch"), true);
}

// A recall of a preset with one loaded channel among 32: nothing went wrong, so the System
// window gets no error line. Every part that follows a recalled channel (the display panel
// among them, enabled or not) asks an empty channel nothing.
// The panels follow the show from before the views exist; the LR-1's text reader still splits
// the text the script reader loaded on the same change, not the one before.
TEST_F(WholeProgram, TheLr1ReaderSplitsTheScriptTheReaderLoadedOnTheSameChange)
{
    start(QStringLiteral("english"));
    const QString path = config.path() + QStringLiteral("/Act One.txt");
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Two lines, each ending in CR LF.
    script.write("Enter the ghost.\r\nExit.\r\n");
    script.close();
    // Set before scriptChanged is emitted; the assertions below expect the reader's text and the
    // LR-1 name and lines to come from this file.
    globals().TextFilePath = FolderFromPath(path);
    globals().TextFileName = SoundNameFromPath(path);
    emit showEvents().scriptChanged();

    const QString text = seams().views().textReaderPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Enter the ghost."))) << text.toStdString();
    EXPECT_EQ(lr1::EA9710Display().EA9710TextName, QStringLiteral("Act One"));
    // The LR-1 lines must equal what splitPanelText makes of the reader's current text, so both
    // follow the same change.
    EXPECT_EQ(lr1::EA9710Display().EA9710TextLines, lr1::splitPanelText(text));
}

TEST_F(WholeProgram, ARecallWithOneLoadedChannelWritesNoErrorLine)
{
    start(QStringLiteral("english"));
    auto *main = qobject_cast<MainForm *>(mainWindow());
    ASSERT_NE(main, nullptr);
    main->show();
    showPage(mainTabs("ChannelTabs"), 0);
    const QString wav =
        writeWav(config.path() + QStringLiteral("/bell.wav"), 2, 2 * kRate, qint16(8000));
    channelModel().lstSoundlist[0].rows.push_back({wav, SoundNameFromPath(wav), false});
    main->soundListChanged(0);
    QListWidget *rows = main->panel(0).lstSoundlist;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualItemRect(rows->item(0)).center());
    ASSERT_TRUE(channelModel().ChannelLoaded[0]);

    // Cleared so that only lines written by the recall are examined.
    systemWindow()->lstDebug->clear();
    clickButton("cmdRecallScene");
    // Waits 50 ms so work queued by the recall runs before the log is read.
    QTest::qWait(50);
    EXPECT_TRUE(channelModel().ChannelLoaded[0]);
    QStringList lines;
    for (int i = 0; i < systemWindow()->lstDebug->count(); ++i)
        lines << systemWindow()->lstDebug->item(i)->text();
    // A line that contains Error anywhere fails the case.
    EXPECT_TRUE(lines.filter(QStringLiteral("Error")).isEmpty())
        << lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace
