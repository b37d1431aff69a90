/*
 * Exercises the Offsets window's start-offset preset list through its combo box and buttons, as an
 * operator would. It checks both the list texts and the User-section keys in the settings store.
 * showChannel loads a sound of a given length and makes its channel current, pick chooses an entry
 * with the Home and Down keys, and stored reads a key by slot. The keys and list texts number
 * slots from 1, while list indices start at 0.
 */
#include "AudioWindowFixture.h"

#include "core/ChannelModel.h"
#include "language/LanguageLayer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// The twenty offset presets in the settings store, through the window's list and buttons.
namespace {

class OffsetPresets : public AudioWindowTest
{
protected:
    // Activates the form after the load so the window reflects the newly loaded sound on channel
    // c.
    Offsets &showChannel(int c, double seconds, const QString &name)
    {
        load(c, sound(QStringLiteral("%1.wav").arg(name), seconds), name);
        globals().CurrentChannel = c;
        Offsets &w = offsetsForm();
        activate(w);
        return w;
    }
    // The operator picks entry `index` of the list with the keyboard.
    static void pick(Offsets &w, int index)
    {
        auto *list = control<QComboBox>(w, "cmbStartOffsetPreset");
        // Home first, so the number of Down presses equals the index whatever was selected before;
        // the ASSERT ends only this helper if the list stops short.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex(), index);
    }
    static void click(Offsets &w, const char *button)
    {
        QTest::mouseClick(control<QPushButton>(w, button), Qt::LeftButton);
    }
    static QString stored(const char *stem, int slot)
    {
        // Returns "absent" for a missing key, so a test can tell a missing slot from an empty one.
        return settingsStore().readStored(SettingSection::User,
                                          QLatin1String(stem) + QString::number(slot), "absent");
    }
    static QString entry(Offsets &w, int index)
    {
        return control<QComboBox>(w, "cmbStartOffsetPreset")->itemText(index);
    }
};

TEST_F(OffsetPresets, FreshStoreShowsEmptySlotsAndLoadsNothing)
{
    Offsets &w = showChannel(0, 100, "Rain");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(entry(w, i), QString::number(i + 1) + ". ---");
    EXPECT_EQ(control<QComboBox>(w, "cmbStartOffsetPreset")->currentIndex(), 0);
    EXPECT_TRUE(control<QLineEdit>(w, "txtStartOffsetInfo")->text().isEmpty());
    click(w, "btnLoadPreset");
    EXPECT_EQ(channelModel().ChannelStartOffset[0], 0);
}

TEST_F(OffsetPresets, SavedSlotKeepsNameValueAndTimeAndLoadsOntoAnotherChannelAfterAReload)
{
    Offsets &w = showChannel(0, 100, "Rain");
    // 2877525 samples at 44100 per second is 65.25 s, which is stored as the time 00:01:05:250.
    channelModel().ChannelStartOffset[0] = 2877525;
    activate(w);
    // Index 2 is slot 3, so the entry and every key carry 3, and the entry's name comes from the
    // channel's sound.
    pick(w, 2);
    QTest::keyClicks(control<QLineEdit>(w, "txtStartOffsetInfo"), "thunder");
    click(w, "btnSavePreset");
    EXPECT_EQ(entry(w, 2), "3. Rain");
    EXPECT_EQ(stored("StartOffsetPreset", 3), "3. Rain");
    EXPECT_EQ(stored("StartOffsetPresetValue", 3), "2877525");
    EXPECT_EQ(stored("StartOffsetPresetTime", 3), "00:01:05:250");
    EXPECT_EQ(stored("StartOffsetPresetInfo", 3), "thunder");
    EXPECT_EQ(control<QLineEdit>(w, "txtStartOffsetTime")->text(), "00:01:05:250");

    // A new window reads the slots from the file; a shorter sound takes its limit.
    unloadOffsets();
    Offsets &again = showChannel(1, 20, "Wind");
    EXPECT_EQ(entry(again, 2), "3. Rain");
    pick(again, 2);
    EXPECT_EQ(control<QLineEdit>(again, "txtStartOffsetInfo")->text(), "thunder");
    click(again, "btnLoadPreset");
    // On the 20-second Wind sound the saved 65.25 s is cut to 15 s, five seconds short of the end;
    // the 100-second cases below stop at 95 s in the same way.
    EXPECT_EQ(channelModel().ChannelStartOffset[1], 15 * kRate);

    load(1, sound("Long.wav", 100), "Long");
    activate(again);
    click(again, "btnLoadPreset");
    // With Long.wav (100 s) loaded, the full saved offset fits, and the channel's play position
    // moves to it as well.
    EXPECT_EQ(channelModel().ChannelStartOffset[1], 2877525);
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(1), 2877525);
}

TEST_F(OffsetPresets, StoredValuesBeyondThirtyTwoBitsOrWithoutANumber)
{
    Offsets &w = showChannel(0, 100, "Rain");
    struct Case { const char *value; std::int32_t offset; };
    // A value too large for 32 bits is held to the 95-second limit of this 100-second sound, text
    // and negative values give 0, and a fractional value keeps its whole part.
    for (const Case &t : {Case{"99999999999", 95 * kRate}, Case{"abc", 0}, Case{"-44100", 0},
                          Case{"44100.5", 44100}}) {
        SCOPED_TRACE(t.value);
        channelModel().ChannelStartOffset[0] = 0;
        settingsStore().writeStored(SettingSection::User, "StartOffsetPresetValue1", t.value);
        pick(w, 0);
        click(w, "btnLoadPreset");
        EXPECT_EQ(channelModel().ChannelStartOffset[0], t.offset);
    }
}

TEST_F(OffsetPresets, ClearAsksAndCancelKeepsTheSlot)
{
    Offsets &w = showChannel(0, 100, "Rain");
    // kRate * 10 is saved as '441000', the value the Cancel case expects to stay.
    channelModel().ChannelStartOffset[0] = kRate * 10;
    activate(w);
    pick(w, 4);
    click(w, "btnSavePreset");

    struct Case { const char *language; ui::Answer answer; const char *text, *title; const char *entry, *value; };
    for (const Case &t : {Case{"english", ui::Answer::Cancel, "Clear this Start-Offset Preset?",
                               "Clear Preset", "5. Rain", "441000"},
                          Case{"deutsch", ui::Answer::Ok, "Dieses Start-Offset Preset löschen?",
                               "Preset löschen", "5. ---", "0"}}) {
        SCOPED_TRACE(t.language);
        globals().Language = QLatin1String(t.language);
        languageLayer().loadTranslation(QLatin1String(t.language));
        ui.messages.clear();
        // The queued answer decides the confirmation: Cancel leaves '5. Rain' and its value, while
        // Ok resets the entry to '5. ---' and the value to '0'.
        ui.answers = {t.answer};
        click(w, "btnClearPreset");
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(t.text));
        EXPECT_EQ(ui.messages[0].title, QString::fromUtf8(t.title));
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Question);
        EXPECT_EQ(ui.messages[0].buttons, ui::Buttons::OkCancel);
        EXPECT_EQ(entry(w, 4), t.entry);
        EXPECT_EQ(stored("StartOffsetPreset", 5), t.entry);
        EXPECT_EQ(stored("StartOffsetPresetValue", 5), t.value);
    }
    // After the clear, the time field is empty too.
    EXPECT_TRUE(control<QLineEdit>(w, "txtStartOffsetTime")->text().isEmpty());
    // Restores English so tests that follow read English texts.
    languageLayer().loadTranslation(QStringLiteral("english"));
}

} // namespace
