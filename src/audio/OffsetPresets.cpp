/*
 * Builds the presets box of the start-offset window and keeps its twenty combo entries in step
 * with the settings. The list starts with placeholder texts and no selection, and the first fill
 * reads every slot into it. Choosing an entry shows that slot's stored description and time. Save
 * writes the window's working offset and its time boxes into the selected slot, Load sends the
 * stored frame count down the same path as Paste, and Clear puts back the placeholder and a zero
 * count. Each slot has four keys in the user section, named by stem and slot number.
 */
#include "audio/Offsets.h"

#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/ui/UiService.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Twenty numbered start offsets kept in the settings, apart from playlists and shows: a slot
// holds the sound's name for its list text, a description, the frame count and its time text,
// never a channel or a file, so it loads onto whatever channel the window shows.

namespace {

// Slots are numbered from 1 in the keys and texts, while combo indexes run from 0, so each handler
// adds one to the index.
constexpr int kPresetSlots = 20;

// The settings key of a slot; e.g. stem "StartOffsetPresetInfo" and slot 3 give
// "StartOffsetPresetInfo3".
QString key(const char *stem, int slot)
{
    return QLatin1String(stem) + QString::number(slot);
}

QString stored(const char *stem, int slot, const QString &absent)
{
    return settingsStore().readStored(SettingSection::User, key(stem, slot), absent);
}

void store(const char *stem, int slot, const QString &text)
{
    settingsStore().writeStored(SettingSection::User, key(stem, slot), text);
}

// The list text of a slot that holds nothing, e.g. "3. ---" for slot 3; Clear stores this same
// text back.
QString emptySlot(int slot)
{
    return QString::number(slot) + QStringLiteral(". ---");
}

// A time box as the stored time text takes it: at least `digits` digits when it holds a
// number, its text unchanged when not.
QString paddedNumber(const QString &text, int digits)
{
    // e.g. " 7 " with 2 digits gives "07", "123" with 2 stays "123", and an empty box or "x" comes
    // back unchanged.
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0')) : text;
}

} // namespace

QWidget *Offsets::buildPresetFrame()
{
    auto *box = new QGroupBox(QStringLiteral("Presets"), this);
    box->setObjectName(QStringLiteral("frmStartOffsetPresets"));
    m_cmbStartOffsetPreset = new QComboBox(box);
    m_cmbStartOffsetPreset->setObjectName(QStringLiteral("cmbStartOffsetPreset"));
    for (int slot = 1; slot <= kPresetSlots; ++slot)
        m_cmbStartOffsetPreset->addItem(emptySlot(slot));
    // No selection until the first activation reads the slots.
    m_cmbStartOffsetPreset->setCurrentIndex(-1);
    // activated fires only when the user chooses an entry, so setting the index from code does not
    // re-enter the handler.
    connect(m_cmbStartOffsetPreset, &QComboBox::activated, this,
            &Offsets::cmbStartOffsetPreset_Click);

    const auto label = [box](const char *name, const char *text) {
        auto *l = new QLabel(QLatin1String(text), box);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto field = [box](const char *name) {
        auto *f = new QLineEdit(box);
        f->setObjectName(QLatin1String(name));
        return f;
    };
    const auto button = [this, box](const char *name, const char *text, const char *tip,
                                    void (Offsets::*handler)()) {
        auto *b = new QPushButton(QLatin1String(text), box);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QLatin1String(tip));
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    m_txtStartOffsetInfo = field("txtStartOffsetInfo");
    m_txtStartOffsetTime = field("txtStartOffsetTime");
    // Kept as a member because choosing a preset moves the focus to it.
    m_btnLoadPreset = button("btnLoadPreset", "Load Preset", "Recall preset information",
                             &Offsets::btnLoadPreset_Click);

    auto *layout = new QGridLayout(box);
    layout->addWidget(label("lblSoundname", "Sound:"), 0, 0);
    layout->addWidget(m_cmbStartOffsetPreset, 0, 1, 1, 3);
    layout->addWidget(label("lblDescription", "Description"), 1, 0);
    layout->addWidget(m_txtStartOffsetInfo, 1, 1, 1, 3);
    layout->addWidget(label("lblTime", "Time"), 2, 0);
    layout->addWidget(m_txtStartOffsetTime, 2, 1);
    layout->addWidget(button("btnSavePreset", "Save Preset", "Save preset information",
                             &Offsets::btnSavePreset_Click),
                      3, 1);
    layout->addWidget(m_btnLoadPreset, 3, 2);
    layout->addWidget(
        button("btnClearPreset", "Clear Preset", "Clear Preset", &Offsets::btnClearPreset_Click), 3,
        3);
    return box;
}

void Offsets::fillPresetList()
{
    // Activating each index reads each slot's stored list text into the combo; the last call goes
    // back to index 0, so the first slot's description and time are the ones shown.
    for (int i = 0; i < kPresetSlots; ++i)
        cmbStartOffsetPreset_Click(i);
    cmbStartOffsetPreset_Click(0);
}

void Offsets::cmbStartOffsetPreset_Click(int index)
{
    // Rejects the -1 a combo can report and anything past the twenty slots.
    if (index < 0 || index >= kPresetSlots)
        return;
    const int slot = index + 1;
    m_cmbStartOffsetPreset->setCurrentIndex(index);
    // A slot never saved shows its placeholder and empty boxes; the stored frame count is read
    // only by Load.
    m_cmbStartOffsetPreset->setItemText(index, stored("StartOffsetPreset", slot, emptySlot(slot)));
    m_txtStartOffsetInfo->setText(stored("StartOffsetPresetInfo", slot, QString()));
    m_txtStartOffsetTime->setText(stored("StartOffsetPresetTime", slot, QString()));
    m_btnLoadPreset->setFocus();
}

void Offsets::btnSavePreset_Click()
{
    const int c = channel();
    const int index = m_cmbStartOffsetPreset->currentIndex();
    // Needs a loaded channel for the sound name and a chosen slot; before the first fill the index
    // is -1 and nothing is saved.
    if (!channelModel().ChannelLoaded[c] || index < 0)
        return;
    const int slot = index + 1;
    // Column 1 of the channel's selected list entry names the sound; e.g. slot 4 and a sound
    // "Intro" give the entry "4. Intro".
    const QString name = GetSoundListColumn(c, channelModel().lstSoundlist[c].ListIndex, 1);
    m_cmbStartOffsetPreset->setItemText(index, QString::number(slot) + QStringLiteral(". ") + name);
    store("StartOffsetPreset", slot, m_cmbStartOffsetPreset->itemText(index));
    store("StartOffsetPresetInfo", slot, m_txtStartOffsetInfo->text());
    store("StartOffsetPresetValue", slot, QString::number(offsetsWindow().WorkingOffset));

    // The shown time uses only the hours, minutes, seconds and milliseconds boxes, not the samples
    // box; e.g. boxes 1, 2, 3 and 45 give "01:02:03:045".
    const QString time = QStringList{paddedNumber(m_offsetFields[0]->text(), 2),
                                     paddedNumber(m_offsetFields[1]->text(), 2),
                                     paddedNumber(m_offsetFields[2]->text(), 2),
                                     paddedNumber(m_offsetFields[3]->text(), 3)}
                             .join(QLatin1Char(':'));
    m_txtStartOffsetTime->setText(time);
    store("StartOffsetPresetTime", slot, time);
}

void Offsets::btnLoadPreset_Click()
{
    const int index = m_cmbStartOffsetPreset->currentIndex();
    if (!channelModel().ChannelLoaded[channel()] || index < 0)
        return;
    // A value beyond what 32 bits count is held there before the validation, never wrapped.
    const std::int32_t value =
        offsetFromText(stored("StartOffsetPresetValue", index + 1, QStringLiteral("0")));
    // A slot that was never saved, or was cleared, reads "0" and is rejected here, as is text with
    // no leading number.
    if (value <= 0)
        return;
    // Loads onto the window's current channel, whichever channel the offset was saved from.
    offsetsWindow().WorkingOffset = value;
    applyWorkingOffset();
}

void Offsets::btnClearPreset_Click()
{
    const int index = m_cmbStartOffsetPreset->currentIndex();
    if (index < 0)
        return;
    const ui::Answer answer =
        ui::message(QCoreApplication::translate("Offsets", "Clear this Start-Offset Preset?"),
                    QCoreApplication::translate("Offsets", "Clear Preset"), ui::Icon::Question,
                    ui::Buttons::OkCancel, this);
    // Only Cancel keeps the slot; any other answer clears it.
    if (answer == ui::Answer::Cancel)
        return;
    const int slot = index + 1;
    m_cmbStartOffsetPreset->setItemText(index, emptySlot(slot));
    m_txtStartOffsetInfo->clear();
    m_txtStartOffsetTime->clear();
    store("StartOffsetPreset", slot, emptySlot(slot));
    store("StartOffsetPresetInfo", slot, QString());
    // The count is reset to "0" rather than removed, so a later Load of this slot does nothing.
    store("StartOffsetPresetValue", slot, QStringLiteral("0"));
    store("StartOffsetPresetTime", slot, QString());
}
