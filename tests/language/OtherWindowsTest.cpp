/*
 * Tests that the windows other than the main one follow a language switch and keep the texts no
 * table names. The tests share the LanguageTest fixture's windows, settings store and
 * chooseLanguage, where 1 selects German and 0 English, and each switch acts on the windows
 * already built. Tables at file scope list the controls left alone and the option page tree's
 * nodes; helpers read them back so a snapshot taken before a switch can be compared with the texts
 * after it. Two source checks scan every .cpp and .h under LUMORA_SOURCES, one for code that picks
 * between two inline texts by language and one for literal captions outside the translation.
 */
#include "CaptionTables.h"
#include "LanguageFixture.h"

#include "core/ConfigPaths.h"
#include "core/ShowEvents.h"
#include "triggers/GpioBlock.h"
#include "tools/FtpWindow.h"
#include "tools/Tools.h"
#include "views/TextReader.h"

#include <QComboBox>
#include <QDirIterator>
#include <QSet>
#include <QMap>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QAction>
#include <QImage>

#include <functional>
#include <map>
#include <tuple>

namespace {

// Captioned controls of the other windows that no table names: they keep their window's own
// texts in both languages.
struct LeftAlone
{
    // Object name of the window, as windowNamed looks it up.
    const char *window;
    // Given to memberNames, which yields every control name the entry covers; a suffix such as
    // (0..3) names a control array.
    const char *control;
    // Empty reads the control's usual shown text; otherwise the part shownText reads, such as
    // "title" or "header 0".
    const char *property;
};
// One window and control can appear more than once with different properties, as GPIOGrid does for
// headers 0, 1 and 4; each is a separate entry.
constexpr LeftAlone kLeftAlone[] = {
    {"OVForm", "mnuPreset", ""},
    {"OVForm", "mnuOverviewSound", ""},
    {"OVForm", "mnuOverviewInfo", ""},
    {"Offsets", "lbl_StartHrs", ""},
    {"Offsets", "lbl_StartSamples", ""},
    {"Offsets", "btnCue", ""},
    {"Offsets", "frmStartOffset", ""},
    {"Offsets", "frmStartOffsetPresets", ""},
    {"MTCCues", "btnStartCapture", ""},
    {"MTCCues", "btnStartReset", ""},
    {"MTCCues", "btnStopCapture", ""},
    {"MTCCues", "btnStopReset", ""},
    {"MTCCues", "frmMTCStart", ""},
    {"InitPlaylist", "btnOK", ""},
    {"Locate", "btnOK", ""},
    {"Tools", "Tools", "title"},
    {"Options", "lblComPort", ""},
    {"Options", "frmUserMode", ""},
    {"Options", "chkEchoCMD", ""},
    {"Options", "lblBaudRate", ""},
    {"Options", "frmLR1", ""},
    {"Options", "frmLR2", ""},
    {"Options", "EA9710HotkeyMode", ""},
    {"Options", "EA9710DisplayLayout(0..3)", ""},
    {"Options", "lblButtonPlay", ""},
    {"Options", "lblButtonPause", ""},
    {"Options", "lblButtonText", ""},
    {"Options", "opt_language(0..1)", ""},
    {"Options", "frmOptionsAudio", ""},
    {"Options", "opt_SampleRate(0..3)", ""},
    {"Options", "opt_BitResolution(0..1)", ""},
    {"Options", "frmOptionsPlaylist", ""},
    {"Options", "frmOptionsLog", ""},
    {"Options", "frmOptionsTouchscreen", ""},
    {"Options", "lblTouchTwips", ""},
    {"Options", "lblTouchScreenPosition", ""},
    {"Options", "optTFTResolution(0..1)", ""},
    {"Options", "frmOptionsGPIO", ""},
    {"Options", "optPIOConfiguration(0..1)", ""},
    {"Options", "GPIOGrid", "header 0"},
    {"Options", "GPIOGrid", "header 1"},
    {"Options", "GPIOGrid", "header 4"},
    {"Options", "frmMTC", ""},
    {"Options", "frmMidiPRG", ""},
    {"Options", "lblRate", ""},
    {"Options", "chkMidiNoteOffset", ""},
    {"Options", "frmOptionsMIDIMonitor", ""},
    {"Options", "lblMIDIMon", ""},
    {"Options", "lblDM500Comport", ""},
    {"Options", "frmOptionsFTP", ""},
    {"Options", "lblFTPName", ""},
};

// Builds a snapshot keyed by window, control and property, so a snapshot from before a switch can
// be compared with one after it.
std::map<QString, QString> leftAloneTexts()
{
    std::map<QString, QString> texts;
    for (const LeftAlone &row : kLeftAlone) {
        QWidget *window = windowNamed(QLatin1String(row.window));
        // EXPECT rather than ASSERT, so one missing window is reported and the remaining rows are
        // still collected.
        EXPECT_NE(window, nullptr) << row.window;
        if (!window)
            continue;
        for (const QString &name : memberNames(QLatin1String(row.control))) {
            QObject *control = controlOf(window, name);
            EXPECT_NE(control, nullptr) << row.window << " " << name.toStdString();
            // The property is part of the key, so "Options.GPIOGrid.header 0" and
            // "Options.GPIOGrid.header 1" do not overwrite each other.
            const QString key = QLatin1String(row.window) + QLatin1Char('.') + name
                                + QLatin1Char('.') + QLatin1String(row.property);
            // A missing control still gets an entry, holding an empty text, so both snapshots keep
            // the same keys.
            texts[key] = control ? shownText(control, QLatin1String(row.property)) : QString();
            // An empty text would compare equal in any language and prove nothing, so each entry
            // must read something.
            EXPECT_FALSE(texts[key].isEmpty()) << key.toStdString();
        }
    }
    return texts;
}

TEST_F(LanguageTest, ControlsNoTableNamesKeepTheirTextsInBothLanguages)
{
    auto *gpio = options->findChild<QTableWidget *>(QStringLiteral("GPIOGrid"));
    ASSERT_NE(gpio, nullptr);
    // Reads the text of every column in row r of the GPIO grid.
    const auto row = [gpio](int r) {
        QStringList cells;
        for (int c = 0; c < gpio->columnCount(); ++c)
            cells << gpio->item(r, c)->text();
        return cells;
    };
    // Taken before any switch, in the fixture's starting language; only its fourth cell is
    // rewritten below.
    QStringList line3 = row(3);
    const auto alone = leftAloneTexts();
    // German first, then English, each compared with the same snapshot.
    for (int member : {1, 0}) {
        chooseLanguage(member);
        EXPECT_EQ(leftAloneTexts(), alone) << member;
        // The grid's rows below its header keep their contents; only a line without a
        // function reads so in the language.
        line3[3] = member == 1 ? QStringLiteral("AUS (keine Funktion gewählt)")
                               : QStringLiteral("OFF (no function assigned)");
        // Column 3 holds the line's function text; every other cell of row 3 must stay as it was
        // before the first switch.
        EXPECT_EQ(row(3), line3);
    }
}

// The operator clicks the node of the page tree with the text.
void clickNode(Options *options, const char *text)
{
    // MatchRecursive also searches child nodes, so a node under a group is found by its text
    // alone.
    const auto found = options->treOptions->findItems(QString::fromUtf8(text),
                                                      Qt::MatchExactly | Qt::MatchRecursive);
    // More than one match would make the click ambiguous. An ASSERT inside this helper returns
    // only from clickNode, and the calling test goes on.
    ASSERT_EQ(found.size(), 1) << text;
    // Clicks the centre of the node's rectangle in the viewport, as the operator would, instead of
    // setting the current item directly.
    QTest::mouseClick(options->treOptions->viewport(), Qt::LeftButton, {},
                      options->treOptions->visualItemRect(found.first()).center());
}

// For each page, a switch made while the page is in front must leave that same page in front, with
// a title.
TEST_F(LanguageTest, TheOptionsPagesFollowWhicheverPageIsShown)
{
    for (const char *node : {"Monitor", "Touchscreen", "FTP"}) {
        clickNode(options, node);
        QFrame *page = options->visiblePage();
        ASSERT_NE(page, nullptr) << node;
        // The language options lie on another page: the setting switches, as the loader does.
        settingsStore().setText(SettingKey::Language, QStringLiteral("deutsch"));
        // Compared by pointer: the page shown before the switch, not merely one with the same
        // title.
        EXPECT_EQ(options->visiblePage(), page) << node;
        EXPECT_EQ(page->property("title").toString().isEmpty(), false) << node;
        settingsStore().setText(SettingKey::Language, QStringLiteral("english"));
    }
    // The last switch stays German, so the FTP page's label can be checked in German.
    settingsStore().setText(SettingKey::Language, QStringLiteral("deutsch"));
    EXPECT_EQ(options->findChild<QLabel *>(QStringLiteral("lblFTPList"))->text(),
              QStringLiteral("FTP Liste"));
}

// A switch rebuilds the combo's texts but must keep the chosen index, including -1 for no choice.
TEST_F(LanguageTest, ARestoreDestinationChosenBeforeASwitchIsStillChosenInTheNewLanguage)
{
    auto *destination = toolsWindow()->findChild<QComboBox *>(QStringLiteral("cmbRestoreDestination"));
    ASSERT_NE(destination, nullptr);
    destination->setCurrentIndex(1);
    chooseLanguage(1);
    EXPECT_EQ(destination->currentIndex(), 1);
    EXPECT_EQ(destination->currentText(), QStringLiteral("In anderen Ordner wiederherstellen"));
    // Still 2 items: the switch replaces the texts and adds none.
    EXPECT_EQ(destination->count(), 2);

    destination->setCurrentIndex(-1);
    chooseLanguage(0);
    // With no choice, the items are still retitled, as item 0 shows.
    EXPECT_EQ(destination->currentIndex(), -1);
    EXPECT_EQ(destination->itemText(0), QStringLiteral("Restore to original folder"));
}

TEST_F(LanguageTest, TheScriptReadersTitleIsThePlainOneAfterASwitchEvenWithAScriptLinked)
{
    QTemporaryDir scripts;
    ASSERT_TRUE(scripts.isValid());
    // A minimal RTF document, so the reader has a real script to load.
    writeFileBytes(scripts.filePath(QStringLiteral("Act1.rtf")), "{\\rtf1\\ansi Storm\\par}");
    globals().TextFilePath = scripts.path() + QLatin1Char('/');
    globals().TextFileName = QStringLiteral("Act1.rtf");
    // The reader loads the script on this signal and names the file in its title.
    emit showEvents().scriptChanged();
    TextReader &reader = views->textReader();
    ASSERT_EQ(reader.windowTitle(), QStringLiteral("Text Reader (Act1.rtf)"));

    chooseLanguage(1);
    // After a switch the title drops the file name even though a script is still linked.
    EXPECT_EQ(reader.windowTitle(), QStringLiteral("Text Anzeige"));
    // Coming up again is not a switch: the title stays; the next load names the script again.
    seams().views().showTextReader();
    // Waits until the window is really up and active, so the title is read after it came up.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&reader));
    EXPECT_EQ(reader.windowTitle(), QStringLiteral("Text Anzeige"));
    emit showEvents().scriptChanged();
    // Loading again puts the file name back, now after the German title.
    EXPECT_EQ(reader.windowTitle(), QStringLiteral("Text Anzeige (Act1.rtf)"));
    chooseLanguage(0);
    EXPECT_EQ(reader.windowTitle(), QStringLiteral("Text Reader"));
}

// The toolbar is pictures; their words are the tool tips, which the window sets in the language
// in force each time it comes up.
TEST_F(LanguageTest, TheScriptReadersToolbarIsPicturesWithToolTipsInTheLanguage)
{
    TextReader &reader = views->textReader();
    auto *toolbar = reader.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    ASSERT_NE(toolbar, nullptr);
    const std::tuple<const char *, const char *, const char *> buttons[] = {
        {"New", "Create new file", "Neue Datei erzeugen"},
        {"Save as", "Save file as ...", "Datei speichern unter ..."},
        {"Delete", "Delete range", "Bereich löschen"},
        {"Bold", "Text bold", "Text fett"},
        {"RightAlign", "Text right aligned", "Text rechtbündig"},
        {"Exit", "Close Text Reader", "Text Anzeige schliessen"}};
    // Holds a hash of each icon's pixels; as many distinct hashes as buttons means no two buttons
    // share a picture.
    QSet<qint64> pictures;
    int keys = 0;
    for (QAction *action : toolbar->actions()) {
        if (action->isSeparator())
            continue;
        ++keys;
        auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(action));
        ASSERT_NE(button, nullptr) << action->objectName().toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Renders each icon at 16 by 16, so all hashes are taken over images of the same size.
        const QImage image = action->icon().pixmap(16, 16).toImage();
        EXPECT_FALSE(image.isNull()) << action->objectName().toStdString();
        // qHashBits hashes the image's raw bytes, so two equal pictures give the same value.
        pictures.insert(qint64(qHashBits(image.constBits(), size_t(image.sizeInBytes()))));
    }
    // Every button has a picture of its own.
    EXPECT_EQ(pictures.size(), keys);

    for (int member : {1, 0}) {
        chooseLanguage(member);
        // The tool tips are set each time the window comes up, so it is shown again after every
        // switch.
        seams().views().showTextReader();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&reader));
        for (const auto &[key, english, german] : buttons) {
            auto *action = reader.findChild<QAction *>(QString::fromUtf8(key));
            ASSERT_NE(action, nullptr) << key;
            EXPECT_EQ(toolbar->widgetForAction(action)->toolTip(),
                      QString::fromUtf8(member ? german : english));
        }
        // Hiding the reader and activating the options window makes the next show a real
        // coming-up, and lets qWaitForWindowActive wait for a fresh activation.
        reader.hide();
        options->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(options));
    }
}

// Names shown in the FTP window's local file list, in list order.
QStringList localFiles(FTP *ftp)
{
    QStringList names;
    auto *list = ftp->findChild<QListWidget *>(QStringLiteral("filFiles"));
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

TEST_F(LanguageTest, EverySwitchTakesTheFtpFileTypeBackToWavFilesAlsoToTheLanguageInForce)
{
    QTemporaryDir folder;
    for (const char *name : {"cue.wav", "song.mp3"}) {
        // Opening for writing creates an empty file; only the names matter to the type filter.
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    FTP *ftp = ftpWindow();
    ftp->setLocalFolder(folder.path());
    auto *types = ftp->findChild<QComboBox *>(QStringLiteral("cboFileType"));
    ASSERT_NE(types, nullptr);
    // Each language twice: switching to the language already in force must also reset the file
    // type.
    for (int member : {1, 1, 0, 0}) {
        // The operator picks the MP3 files.
        types->setFocus();
        // After every switch the index is 1, so four Down keys move it to 1 + 4 = 5, the MP3 entry
        // checked next.
        for (int step = 0; step < 4; ++step)
            QTest::keyClick(types, Qt::Key_Down);
        ASSERT_EQ(types->currentIndex(), 5);
        EXPECT_EQ(localFiles(ftp), QStringList{"song.mp3"});
        chooseLanguage(member);
        EXPECT_EQ(types->count(), 8);
        // The switch puts the type back to index 1, the WAV entry, whichever type was picked.
        EXPECT_EQ(types->currentIndex(), 1) << member;
        EXPECT_EQ(types->currentText(),
                  member ? QStringLiteral("Sound Dateien (*.wav)")
                         : QStringLiteral("Sound files (*.wav)"));
        // The local list is filtered again at once, so only cue.wav remains.
        EXPECT_EQ(localFiles(ftp), QStringList{"cue.wav"}) << member;
    }

    // A window built after the switch comes up with the types of the language in force.
    unloadFtpWindow();
    chooseLanguage(1);
    types = ftpWindow()->findChild<QComboBox *>(QStringLiteral("cboFileType"));
    EXPECT_EQ(types->itemText(0), QStringLiteral("Alle Dateien (*.*)"));
    EXPECT_EQ(types->currentIndex(), 1);
}

// The page tree's nodes: key, parent key (empty for a root), English and German text.
struct Node
{
    // Stored on the node as Qt::UserRole data; it is the same in both languages.
    const char *key;
    // The empty string compares equal to the null QString treeNodes gives a root.
    const char *parent;
    // Text shown when the language is English.
    const char *english;
    // Text shown when the language is German.
    const char *german;
};
// Rows in the order the tree iterator visits the nodes: each parent directly before its children.
constexpr Node kNodes[] = {
    {"Program", "", "Program", "Programm"},
    {"Interface", "Program", "Interface", "Oberfläche"},
    {"Playback", "", "Playback", "Wiedergabe"},
    {"Audio", "Playback", "Audio", "Audio"},
    {"Output Devices", "Playback", "Output Devices", "Ausgangsgeräte"},
    {"Soundlist", "Playback", "Soundlist", "Sound Liste"},
    {"Playlist", "Playback", "Playlist", "Playlist"},
    {"Log", "Playback", "Log", "Log"},
    {"Control", "", "Control", "Steuerung"},
    {"RS232Remote", "Control", "RS-232 Remote", "RS-232 Remote"},
    {"USBRemote", "Control", "USB Remote", "USB Remote"},
    {"GPIO", "Control", "GPI/O", "GPI/O"},
    {"Touchscreen", "Control", "Touchscreen", "Touchscreen"},
    {"MIDI", "", "MIDI", "MIDI"},
    {"MIDISetup", "MIDI", "Setup", "Einstellungen"},
    {"MIDIAssign", "MIDI", "Assign", "Zuweisung"},
    {"MIDIMonitor", "MIDI", "Monitor", "Monitor"},
    {"Display", "", "Display", "Display"},
    {"FTP", "", "FTP", "FTP"},
};

// The tree's nodes in order, each expanded, as the table's columns.
std::vector<QStringList> treeNodes(QTreeWidget *tree)
{
    // QTreeWidgetItemIterator walks the whole tree depth first, so rows come out in the same order
    // as kNodes.
    std::vector<QStringList> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QTreeWidgetItem *item = *it;
        // Key, parent key, shown text and "open" or "closed": the four columns the test builds
        // from kNodes.
        nodes.push_back({item->data(0, Qt::UserRole).toString(),
                         item->parent() ? item->parent()->data(0, Qt::UserRole).toString()
                                        : QString(),
                         item->text(0), item->isExpanded() ? "open" : "closed"});
    }
    return nodes;
}

TEST_F(LanguageTest, ThePageTreeHasItsNodesInOrderInEitherLanguageAllOpen)
{
    // Ends on German, so the clicks below use the German node texts.
    for (int member : {1, 0, 1}) {
        chooseLanguage(member);
        std::vector<QStringList> expected;
        for (const Node &n : kNodes)
            expected.push_back({QString::fromUtf8(n.key), QString::fromUtf8(n.parent),
                                QString::fromUtf8(member ? n.german : n.english), "open"});
        EXPECT_EQ(treeNodes(options->treOptions), expected) << member;
        EXPECT_TRUE(options->treOptions->isVisible());
    }

    // In German the group nodes keep the page, and either text of a node shows its page.
    clickNode(options, "Ausgangsgeräte");
    EXPECT_EQ(options->visiblePage(), options->frmOptionsOutputDevices);
    clickNode(options, "Steuerung");
    // A group node has no page of its own, so clicking it leaves the last page in front.
    EXPECT_EQ(options->visiblePage(), options->frmOptionsOutputDevices);

    // Any other language value leaves the tree empty, and shown.
    languageLayer().BuildOptionsTree(QStringLiteral("Deutsch"));
    EXPECT_EQ(options->treOptions->topLevelItemCount(), 0);
    EXPECT_TRUE(options->treOptions->isVisible());
}

// Texts in two languages are chosen by the translation, never in the code: no source compares
// the language to choose between two inline texts. The few that read the language for what
// it is (the layer itself, the stored setting, the start, the page tree whose clicks know both
// languages, the option that sets it, the manual's file name) are listed.
TEST(SourceCheck, NoInlinePairOfTextsIsLeftInTheSources)
{
    // Relative paths of the sources allowed to read the language; they are skipped whole.
    const QStringList readsTheLanguage = {
        "language/LanguageLayer.cpp", "core/SettingsStore.cpp", "core/SettingsKeys.cpp",
        "core/Startup.cpp",           "core/Options.cpp",       "core/OptionsProgramPages.cpp",
        "core/Helpers.cpp"};
    // Matches a call to isEnglish, tr2 or text2, or a comparison with the literal "english" or
    // "deutsch".
    static const QRegularExpression pair(
        QStringLiteral(R"re(isEnglish\s*\(|tr2\s*\(|text2\s*\()re"
                       R"re(|==\s*QLatin1String\("(english|deutsch)"\))re"
                       R"re(|==\s*QStringLiteral\("(english|deutsch)"\))re"));
    const QString root = QStringLiteral(LUMORA_SOURCES);
    QStringList found;
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Drops the root and its separator, so paths match the form of the list above, such as
        // "core/Helpers.cpp".
        const QString relative = path.mid(root.size() + 1);
        if (readsTheLanguage.contains(relative))
            continue;
        // Checked line by line, so the found entries name a file and a 1-based line.
        const QStringList lines = QString::fromUtf8(fileBytes(path)).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (pair.match(lines[i]).hasMatch())
                found << relative + QLatin1Char(':') + QString::number(i + 1);
        }
    }
    EXPECT_EQ(found, QStringList{});
}

// A caption written as a literal (a constructor's text, setText, setTitle, setWindowTitle,
// setToolTip, setPlaceholderText, a tab, an item or a header) must be a text the translation
// knows, that is one that some tr() or translate() of the sources carries, or one of the texts
// that are the same in both languages, listed here. A new caption outside tr() fails.
TEST(SourceCheck, EveryLiteralCaptionIsTranslatedOrTheSameInBothLanguages)
{
    // Compared with the captured source text, escapes as written: "\\r\\n" here matches the
    // characters backslash-r backslash-n in a source.
    const QSet<QString> sameInBoth = {
        " User Mode", "&OK", "-%1db", "0dB", "Activate/Deactivate MIDI IN",
        "Activate/Deactivate MIDI OUT", "Active Channel", "Audio Playback System",
        "Auto Pan On/Off", "Autoplay", "Baud-Rate:", "CMD: ...", "CPU Load:", "CPU Load: %1 %",
        "Captures the actual time", "Channel Pan", "Channel Select", "Channel Volume",
        "Com Port:", "Cue", "Cue: 00:00:00:00", "Deselect All", "Dual View setup", "EQ On",
        "Echo CMD's", "Frame Rate:", "Global", "Grid", "HOTKEY Mode", "IN", "LFO Waveform",
        "LR-1 Remote", "LR-2 Remote", "Layout %1", "Lumora", "MIDI IN Monitor:",
        "MIDI Program Change", "MIDI Time Code", "MIDI Timecode Display", "MTC 00:00:00:00",
        "MTC Cues", "Mute", "OK", "OUT", "Offset", "Output Device/Channel", "PLAY", "Play Butons",
        "Play:", "Playlist", "Preset", "Presets", "Program Info...", "Progress: ",
        "Resizing main screen elements! Please wait...", "STOP!", "Select All",
        "Selects a basic MIDI Note assignment", "Sets offset and time fields to zero",
        "Sets the current time as start offset", "Solo", "Sound playback for the theatre\\r\\n",
        "Sound uses a start offset!", "Sounds", "Status:", "Surround Destination",
        "Touch Screen Position:", "Twips:", "Version "};
    // Captures the last literal argument of tr, translate or a NOOP macro; a leading context
    // literal is skipped, so translate("Ctx", "Text") yields "Text".
    static const QRegularExpression translated(
        QStringLiteral(R"re((?:\btr|translate|QT_TR_NOOP|QT_TRANSLATE_NOOP)\(\s*)re"
                       R"re((?:"[^"]*"\s*,\s*)?"((?:[^"\\]|\\.)*)")re"));
    // Three shapes of a literal caption: a setter call, with an optional first argument that is
    // not a literal such as a tab index; a new widget built with a text; and a named<...> call
    // whose caption follows a comma.
    static const QRegularExpression captions[] = {
        QRegularExpression(QStringLiteral(
            R"re((?:->|\.)(?:setText|setTitle|setWindowTitle|setToolTip|setPlaceholderText)re"
            R"re(|setStatusTip|addTab|setTabText|insertTab|addItem|addAction|setHeaderLabels)re"
            R"re(|setHorizontalHeaderLabels|setVerticalHeaderLabels)\(\s*)re"
            R"re((?:[A-Za-z_][\w\->.\[\]]*\s*,\s*)?\{?\s*)re"
            R"re((?:QStringLiteral|QLatin1String|QString::fromUtf8|QString|u)?\(?\s*)re"
            R"re("((?:[^"\\]|\\.)*)")re")),
        QRegularExpression(QStringLiteral(
            R"re(new\s+Q(?:Label|PushButton|CheckBox|RadioButton|GroupBox|Action|ToolButton)re"
            R"re(|Menu)\(\s*(?:QStringLiteral|QLatin1String|QString::fromUtf8)?\(?\s*)re"
            R"re("((?:[^"\\]|\\.)*)")re")),
        QRegularExpression(QStringLiteral(
            R"re(named<Q(?:Label|PushButton|CheckBox|RadioButton|GroupBox|ToolButton)>\(\s*)re"
            R"re([^;]*?,\s*(?:QStringLiteral|QLatin1String)\(\s*"((?:[^"\\]|\\.)*)")re")),
    };
    // Object names, which some of the same calls take, are no captions.
    static const QRegularExpression objectName(QStringLiteral(
        R"re(^(?:frm|lbl|btn|cmd|chk|opt|txt|cmb|lst|lbx|upd|sld|mnu|tmr|kn|pnl|shp)[\w%]*$)re"));
    // At least two letters in a row; texts such as "%1" or "-" carry no words to translate.
    static const QRegularExpression words(QStringLiteral("[A-Za-z]{2}"));

    const QString root = QStringLiteral(LUMORA_SOURCES);
    QMap<QString, QString> sources;
    QSet<QString> known;
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString text = QString::fromUtf8(fileBytes(path));
        // The first pass collects every source and every translated text, so a caption can be
        // checked against a tr() in any file.
        sources.insert(path.mid(root.size() + 1), text);
        for (auto m = translated.globalMatch(text); m.hasNext();)
            known.insert(m.next().captured(1));
    }
    // Guards against a wrong LUMORA_SOURCES: with nothing scanned the check below would pass with
    // no captions found.
    ASSERT_GT(known.size(), 500);
    QStringList found;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        for (const QRegularExpression &caption : captions) {
            for (auto m = caption.globalMatch(it.value()); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                const QString text = match.captured(1);
                if (!words.match(text).hasMatch() || objectName.match(text).hasMatch()
                    || known.contains(text) || sameInBoth.contains(text))
                    continue;
                // Line number from the count of newlines before the match's start, plus one.
                const int line = int(it.value().left(match.capturedStart()).count('\n')) + 1;
                found << it.key() + QLatin1Char(':') + QString::number(line) + QStringLiteral(": ")
                             + text;
            }
        }
    }
    EXPECT_EQ(found, QStringList{}) << "put them in tr() and translate them";
}

// A line without a function reads "no function" in the language in force, however its English
// text reached it; a line with a function keeps its text. What is shown is what is saved.
TEST_F(LanguageTest, ALineWithoutAFunctionReadsNoFunctionInGerman)
{
    // The text a line without a function shows in English; only this one is translated.
    const QString english = QStringLiteral("OFF (no function assigned)");
    const QString german = QStringLiteral("AUS (keine Funktion gewählt)");
    auto *grid = options->findChild<QTableWidget *>(QStringLiteral("GPIOGrid"));
    ASSERT_NE(grid, nullptr);
    SettingsStore &s = settingsStore();
    const auto englishLines = [&] {
        globals().triggers.LineFunctionNo[1] = 0;
        s.setText(gpioLineKey(GpioStem::LineFunctionText, 1), english);
        globals().triggers.LineFunctionNo[2] = 3;
        s.setText(gpioLineKey(GpioStem::LineFunctionText, 2), QStringLiteral("PLAY/STOP Channel 3"));
    };
    englishLines();
    QStringList block;
    // Written while the lines are English, so reading this block later brings the English text
    // back.
    GPIOWriteConfiguration(block);
    {
        // The scope closes the QSettings object before the settings are loaded, so the English
        // values are written to the file by then.
        QSettings stored(settingsFilePath(), QSettings::IniFormat);
        stored.setValue(QStringLiteral("GPIO/LineFunctionText 01"), english);
        stored.setValue(QStringLiteral("GPIO/LineFunctionNo. 01"), QStringLiteral("0"));
        stored.setValue(QStringLiteral("GPIO/LineFunctionText 02"),
                        QStringLiteral("PLAY/STOP Channel 3"));
        stored.setValue(QStringLiteral("GPIO/LineFunctionNo. 02"), QStringLiteral("3"));
    }

    struct Arrival
    {
        const char *how;
        std::function<void()> bring;
    };
    // Three ways English text reaches a line without a function: a switch, a settings load and a
    // playlist block read.
    const Arrival arrivals[] = {
        {"the language switched", [&] { chooseLanguage(1); }},
        {"the settings loaded", [&] {
             chooseLanguage(1);
             englishLines();
             s.LoadRegistrySettings();
         }},
        {"a playlist's block read", [&] {
             chooseLanguage(1);
             englishLines();
             // Reading starts at the beginning of the block.
             qsizetype next = 0;
             ASSERT_TRUE(GPIOReadConfiguration(block, next));
         }},
    };
    // Each arrival starts from English, so any German seen afterwards was written by that arrival.
    for (const Arrival &a : arrivals) {
        SCOPED_TRACE(a.how);
        chooseLanguage(0);
        englishLines();
        ASSERT_EQ(grid->item(1, 3)->text(), english);
        a.bring();
        // Lets queued updates reach the grid before it is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->item(1, 3)->text(), german);
        EXPECT_EQ(grid->item(2, 3)->text(), "PLAY/STOP Channel 3");
        // Saving writes the shown text, so the file must now hold the German one.
        ASSERT_TRUE(options->cmdSave_Click());
        EXPECT_EQ(QSettings(settingsFilePath(), QSettings::IniFormat)
                      .value(QStringLiteral("GPIO/LineFunctionText 01")),
                  german);
        // And back.
        options->show();
        chooseLanguage(0);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->item(1, 3)->text(), english);
    }
}

} // namespace
