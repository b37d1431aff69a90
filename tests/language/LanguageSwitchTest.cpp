#include "CaptionTables.h"
#include "LanguageFixture.h"

#include "core/ChannelModel.h"
#include "core/Diagnostics.h"
#include "core/Report.h"
#include "presets/SceneMemory.h"
#include "views/OVForm.h"
#include "views/OverviewModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <map>
#include <utility>

namespace {

// Every row of the tables reads its language's column, member by member.
void expectTables(bool german)
{
    for (const CaptionRow &row : captionRows()) {
        QWidget *window = windowNamed(row.window);
        ASSERT_NE(window, nullptr) << row.where.toStdString() << ": no window "
                                   << row.window.toStdString();
        for (const QString &name : memberNames(row.control)) {
            QObject *control = controlOf(window, name);
            ASSERT_NE(control, nullptr)
                << row.where.toStdString() << ": no " << name.toStdString();
            EXPECT_EQ(shownText(control, row.property), german ? row.german : row.english)
                << row.where.toStdString() << " " << name.toStdString();
        }
    }
}

// The captioned controls of the main window that read the same in both languages.
constexpr const char *kLeftAlone[] = {
    "chkAutostart(0..31)", "chkRollback(0..31)", "lblPlay(0..31)", "lblStop(0..31)",
    "frmPlaylist", "cmdOverview", "cmdRollbwd", "cmdRollfwd", "cmdOffset", "cmd_Cues",
    "chkChannelSolo", "chkChannelMute", "chkEQActive", "frmLogGrid", "btnLogFont",
    "btnTouchScreen", "cmdTools"};

std::map<QString, QString> leftAloneTexts(QWidget *form)
{
    std::map<QString, QString> texts;
    for (const char *control : kLeftAlone) {
        for (const QString &name : memberNames(QLatin1String(control)))
            texts[name] = shownText(controlOf(form, name), {});
    }
    for (const char *tabs : {"ChannelTabs", "SceneTabs"}) {
        auto *tab = form->findChild<QTabWidget *>(QLatin1String(tabs));
        // The log tab's caption tells whether logging is on, in the language.
        for (int i = 0; i < std::min(tab->count(), 4); ++i)
            texts[QLatin1String(tabs) + QString::number(i)] = tab->tabText(i);
    }
    for (QMenu *menu : form->findChildren<QMenu *>())
        texts[menu->objectName()] = menu->title();
    return texts;
}

TEST_F(LanguageTest, EveryCaptionFollowsTheOptionAndEnglishComesBackExactly)
{
    ASSERT_FALSE(captionRows().empty());
    auto *bold = form->findChild<QAction *>(QStringLiteral("mnuTimeDisplayBold"));
    bold->setChecked(true);
    const auto alone = leftAloneTexts(form.get());
    // The channel pages not in front are switched all the same.
    form->channelTabs()->setCurrentIndex(0);

    chooseLanguage(1);
    EXPECT_EQ(globals().Language, QStringLiteral("deutsch"));
    expectTables(true);
    EXPECT_EQ(leftAloneTexts(form.get()), alone);
    EXPECT_TRUE(bold->isChecked());
    EXPECT_EQ(form->strip().frmSoundOptions->text(), QStringLiteral("Kanal  1"));

    chooseLanguage(0);
    EXPECT_EQ(globals().Language, QStringLiteral("english"));
    expectTables(false);
    EXPECT_EQ(leftAloneTexts(form.get()), alone);
    EXPECT_TRUE(bold->isChecked());
    EXPECT_EQ(form->strip().frmSoundOptions->text(), QStringLiteral("Channel  1"));
}

TEST_F(LanguageTest, OpenWindowsChangeAtOnceAndALaterWindowComesUpInTheLanguage)
{
    SystemWindow *system = systemWindow();
    system->show();
    auto *logging = form->findChild<QCheckBox *>(QStringLiteral("chkLogEnable"));
    chooseLanguage(1);
    EXPECT_EQ(system->windowTitle(), QStringLiteral("Lumora System Meldungen"));
    EXPECT_EQ(options->windowTitle(), QStringLiteral("Programm Einstellungen"));
    EXPECT_EQ(logging->text(), QStringLiteral("Logging aktivieren"));

    // Chosen again, the language in force sets every text again.
    logging->setText(QStringLiteral("scribbled"));
    chooseLanguage(1);
    EXPECT_EQ(logging->text(), QStringLiteral("Logging aktivieren"));

    MainForm later;
    EXPECT_EQ(later.findChild<QCheckBox *>(QStringLiteral("chkLogEnable"))->text(),
              QStringLiteral("Logging aktivieren"));
    unloadOptions();
    options = optionsDialog();
    EXPECT_EQ(options->windowTitle(), QStringLiteral("Programm Einstellungen"));

    options->show();
    chooseLanguage(0);
    EXPECT_EQ(system->windowTitle(), QStringLiteral("Lumora System Messages"));
    EXPECT_EQ(options->windowTitle(), QStringLiteral("Program Options"));
    EXPECT_EQ(later.findChild<QCheckBox *>(QStringLiteral("chkLogEnable"))->text(),
              QStringLiteral("Enable Logging"));
    system->hide();
}

TEST_F(LanguageTest, TextsMadeAtRunTimeTakeTheLanguageInForce)
{
    resetSceneMemory();
    chooseLanguage(1);
    Add_Scene();
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.items.value(0), QStringLiteral("Neues Preset"));
    EXPECT_TRUE(errorMessageText(QStringLiteral("Main"), RunError{5, QStringLiteral("x")})
                    .startsWith(QStringLiteral("Fehler 5 = ")));
    form->DisplaySoundInfo(0);
    EXPECT_EQ(form->strip().lblInfoFileBits->text(), QStringLiteral("Datei Bits: -"));

    chooseLanguage(0);
    form->DisplaySoundInfo(0);
    EXPECT_EQ(form->strip().lblInfoFileBits->text(), QStringLiteral("File Bits: -"));
    resetSceneMemory();
}

// The channel strip's information about the selected channel's file and output is written when
// a channel is shown; a switch writes it again in the new language, without another selection.
TEST_F(LanguageTest, TheChannelInfoFrameFollowsTheSwitchAtOnce)
{
    form->strip().updChannelSelect->setValue(3);
    const ChannelStrip &strip = form->strip();
    const std::pair<QLabel *, std::pair<const char *, const char *>> labels[] = {
        {strip.lblInfoFileBits, {"File Bits: -", "Datei Bits: -"}},
        {strip.lblInfoFileChannels, {"File Channels: -", "Datei Kanäle: -"}},
        {strip.lblInfoSamplerate, {"File Samplerate: -", "Datei Samplerate: -"}},
        {strip.lblInfoDeviceChannels, {"Output Device Channels: 0", "Ausgangsgerät Kanäle: 0"}}};
    for (const int member : {1, 0}) {
        chooseLanguage(member);
        for (const auto &[label, texts] : labels)
            EXPECT_EQ(label->text().toStdString(), member ? texts.second : texts.first)
                << label->objectName().toStdString();
    }
}

// A channel without a note shows the caption in the language in force in the overview too,
// where a note the operator wrote and a blanked row are left as they are.
TEST_F(LanguageTest, AnUnwrittenNoteInTheOverviewFollowsTheSwitch)
{
    setChannelInfoText(1, QStringLiteral("Cue light"));
    for (int row : {1, 2}) {
        channelModel().ChannelLoaded[row - 1] = true;
        views->OverviewFillRow(row);
    }
    views->OverviewDisableRow(3);
    views->showOverview();
    const OverviewModel &grid = views->overviewModel();
    for (const auto &[member, unwritten] :
         {std::pair{1, "Kanal Info"}, std::pair{0, "Channel Info"}}) {
        chooseLanguage(member);
        EXPECT_EQ(grid.text(0, OverviewColInfo), QString::fromUtf8(unwritten));
        EXPECT_EQ(grid.text(1, OverviewColInfo), QStringLiteral("Cue light"));
        EXPECT_EQ(grid.text(2, OverviewColInfo), QString());
    }
    views->overviewWindow().hide();
}

// The desktop's real boxes in place of the test's answers, for as long as it lives.
struct RealBoxes
{
    explicit RealBoxes(ui::ScriptedUi &scripted)
        : scripted(scripted)
    {
        ui::setService(nullptr);
    }
    ~RealBoxes() { ui::setService(&scripted); }
    ui::ScriptedUi &scripted;
};

// Runs `ask`, which shows a real message box; `look` sees the box before its `answer` button
// is clicked.
void answerBox(const std::function<void()> &ask, QMessageBox::StandardButton answer,
               const std::function<void(QMessageBox &)> &look)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        seen = true;
        look(*box);
        QTest::mouseClick(box->button(answer), Qt::LeftButton);
    });
    poll.start();
    ask();
    EXPECT_TRUE(seen);
}

// Qt's own texts follow the language too: the buttons of the real quit box read German after
// the switch and English again after the switch back.
TEST_F(LanguageTest, TheQuitBoxButtonsFollowTheLanguage)
{
    const RealBoxes real(ui);
    const auto quitBoxButtons = [this] {
        QStringList texts;
        answerBox([this] { EXPECT_FALSE(form->confirmQuit()); }, QMessageBox::No,
                  [&](QMessageBox &box) {
                      for (auto b : {QMessageBox::Yes, QMessageBox::No})
                          texts << (box.button(b) ? box.button(b)->text().remove(QLatin1Char('&'))
                                                  : QString());
                  });
        return texts.join(QLatin1Char('/')).toStdString();
    };
    chooseLanguage(1);
    EXPECT_EQ(quitBoxButtons(), "Ja/Nein");
    chooseLanguage(0);
    EXPECT_EQ(quitBoxButtons(), "Yes/No");
}

// A box's title is shown whole: the German missing-file box is as wide as its title drawn bold,
// with room beside it for a title bar's buttons.
TEST_F(LanguageTest, TheMissingFileBoxIsWideEnoughForItsGermanTitle)
{
    const RealBoxes real(ui);
    chooseLanguage(1);
    globals().DisplayLoadFailed = 1;
    channelModel().lstSoundlist[0].rows.push_back({config.file("gone.wav"), "gone", false});
    form->soundListChanged(0);
    answerBox([this] { form->panel(0).lstSoundlist->setCurrentRow(0); }, QMessageBox::Ok,
              [](QMessageBox &box) {
                  EXPECT_EQ(box.windowTitle(), QStringLiteral("Fehler beim Laden von Sound Datei"));
                  QFont bold = box.font();
                  bold.setBold(true);
                  EXPECT_GE(box.width(),
                            QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 100);
              });
}

// The program ends after its application object; the German texts go with it without a word on
// the console.
TEST(LanguageLayerTest, EndingTheProgramInGermanPrintsNothing)
{
    QProcess probe;
    probe.start(QStringLiteral(LUMORA_LANGUAGE_EXIT_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAllStandardError().toStdString(), "");
}

TEST_F(LanguageTest, ALanguageOtherThanTheTwoChangesNoText)
{
    chooseLanguage(1);
    for (const char *other : {"English", "", "francais"}) {
        globals().Language = QString::fromLatin1(other);
        languageLayer().SetLanguageCaptions();
        languageLayer().SetLanguageTooltips();
        expectTables(true);
    }
}

TEST_F(LanguageTest, TheLoaderTakesAnyStoredValueButEnglishForGerman)
{
    for (const auto &[stored, german] :
         {std::pair{"Deutsch", true}, std::pair{"klingon", true}, std::pair{"english", false}}) {
        globals().Language = QString::fromLatin1(stored);
        settingsStore().LoadRegistrySettings();
        EXPECT_EQ(globals().Language, german ? "deutsch" : "english") << stored;
        EXPECT_EQ(form->findChild<QCheckBox *>(QStringLiteral("chkLogEnable"))->text(),
                  german ? "Logging aktivieren" : "Enable Logging")
            << stored;
    }
}

} // namespace
