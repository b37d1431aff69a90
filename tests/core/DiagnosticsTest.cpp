/*
 * Tests the system message window and the error box. The debug functions fill the window's list,
 * errorMessageText and ShowErrorMessage build error text in the current language, and
 * SetLanguageCaptions relabels the window. SetUp sets English, empties the list, ticks the audio
 * check box and hides the window. Each test therefore starts from an empty list that shows audio
 * lines, so a later visibility check can only pass if the call under test showed the window. A
 * ScriptedUi made inside a test collects the message boxes it would open.
 */
#include "core/Diagnostics.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "language/LanguageLayer.h"
#include "platform/ui/ScriptedUi.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class Diagnostics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        globals().Language = "english";
        systemWindow()->lstDebug->clear();
        systemWindow()->chkShowAudioDebug->setChecked(true);
        systemWindow()->hide();
    }
};

TEST_F(Diagnostics, ListKeepsTheNewest1001LinesWithTheNewestSelected)
{
    for (int i = 1; i <= 1002; ++i)
        AddDebugMessage(QStringLiteral("line %1").arg(i));
    QListWidget *list = systemWindow()->lstDebug;
    ASSERT_EQ(list->count(), 1001);
    EXPECT_TRUE(list->item(0)->text().endsWith(" line 2"));
    EXPECT_TRUE(list->item(1000)->text().endsWith(" line 1002"));
    EXPECT_EQ(list->currentRow(), 1000);
}

TEST_F(Diagnostics, LinesCarryTheTimeOfDayAndNoPrefix)
{
    AddDebugMessage("LMA: ready");
    const QString line = systemWindow()->lstDebug->item(0)->text();
    // The line must be the time as HH:MM:SS, one space and then the text unchanged, with nothing
    // before the time.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d LMA: ready$").match(line).hasMatch())
        << qPrintable(line);
}

TEST_F(Diagnostics, AudioLinesFollowTheCheckBoxButShowAlwaysShows)
{
    AddAudioDebugMessage("LMA Module: one");
    EXPECT_EQ(systemWindow()->lstDebug->count(), 1);

    systemWindow()->chkShowAudioDebug->setChecked(false);
    // With the box unticked, an audio line is not added even when asked to show, but the window
    // still opens.
    AddAudioDebugMessage("LMA Module: two", true);
    EXPECT_EQ(systemWindow()->lstDebug->count(), 1);
    EXPECT_TRUE(systemWindow()->isVisible());

    AddDebugMessage("plain lines always count");
    EXPECT_EQ(systemWindow()->lstDebug->count(), 2);
}

TEST_F(Diagnostics, ErrorBoxTextInBothLanguages)
{
    const RunError error{53, "File not found"};
    // Parts of the message are separated and ended by \r. The error text itself stays untranslated
    // in both languages.
    EXPECT_EQ(errorMessageText("Load_Playlist", error),
              "Error 53 = \"File not found\"\rreported in module 'Load_Playlist'\r");
    globals().Language = "deutsch";
    languageLayer().loadTranslation(globals().Language);
    EXPECT_EQ(errorMessageText("Load_Playlist", error),
              "Fehler 53 = \"File not found\"\raufgetreten in Modul 'Load_Playlist'\r");

    ui::ScriptedUi ui;
    ShowErrorMessage("Load_Playlist", error);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Error!");
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(ui.messages[0].text.startsWith("Fehler 53"));
    // The English translation is loaded back at the end, because SetUp sets only the language name
    // and does not load a translation.
    languageLayer().loadTranslation(QStringLiteral("english"));
}

TEST_F(Diagnostics, NoPendingErrorShowsNothing)
{
    ui::ScriptedUi ui;
    // A default RunError counts as no pending error, so no box opens.
    ShowErrorMessage("Main", RunError{});
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Diagnostics, CaptionsFollowTheLanguage)
{
    SystemWindow *w = systemWindow();
    const auto switchTo = [](const char *language) {
        globals().Language = QString::fromLatin1(language);
        languageLayer().SetLanguageCaptions();
    };
    switchTo("deutsch");
    EXPECT_EQ(w->windowTitle(), "Lumora System Meldungen");
    EXPECT_EQ(w->chkShowAudioDebug->text(), "Audio Meldungen zeigen");
    // An unknown language leaves the German captions from the step before in place.
    switchTo("klingon");   // neither: the captions stay as they are
    EXPECT_EQ(w->windowTitle(), "Lumora System Meldungen");
    switchTo("english");
    EXPECT_EQ(w->windowTitle(), "Lumora System Messages");
}

} // namespace
