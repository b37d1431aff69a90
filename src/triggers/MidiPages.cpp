/*
 * Builds the settings dialog's three MIDI pages (device setup, note assignment grid, input
 * monitor) and keeps them in step with the trigger table, the note names and the device lists. A
 * single MidiPages object, a child of the Options dialog, owns the widgets. g_pages points to it
 * and reads null once the dialog is gone, so the free functions at the end act on the pages only
 * while they exist. Grid edits write the table at once and then ask the main window and the
 * overview to show the change. Changes made to the table elsewhere come back through showTable,
 * which blocks widget signals so nothing echoes into the table.
 */
#include "triggers/MidiPages.h"
#include "triggers/Midi.h"
#include "triggers/PageText.h"

#include "core/ChannelIndex.h"
#include "core/Helpers.h"
#include "core/OptionBindings.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "platform/ui/UiService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

using K = SettingKey;

// A device list that asks for a fresh list before it opens.
class DeviceCombo final : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Runs before the list opens, so the list shows the devices present at that moment.
    std::function<void()> dropDown;
    void showPopup() override
    {
        if (dropDown)
            dropDown();
        QComboBox::showPopup();
    }
};

constexpr int kGridRows = kMidiRows; // grid row g (1 to 40) is table row g - 1
// The most lines the monitor keeps; buildMonitor removes the oldest beyond this.
constexpr int kMonitorLines = 51;

// Holds pointers only to the widgets it must read or refresh later. The other widgets are reached
// by object name.
class MidiPages final : public QObject
{
public:
    explicit MidiPages(Options &options);

    void showTable();
    void showNoteNames();
    void appendMonitor(const QString &line);

private:
    void buildSetup(QFrame *frame);
    void buildAssign(QFrame *frame);
    void buildMonitor(QFrame *frame);
    void retranslateUi();
    QCheckBox *box(QWidget *parent, const char *name, const QString &text, K key);
    void showLists();
    void fillNoteCombo(QComboBox *combo);
    void gridChoice(int g, int column);
    void gridTick(int g, int column);

    DeviceCombo *cmbMidiIn = nullptr;
    DeviceCombo *cmbMidiOut = nullptr;
    QCheckBox *chkMidiInEnabled = nullptr;
    QCheckBox *chkMidiOutEnabled = nullptr;
    QSpinBox *updMidiPRGChannel = nullptr;
    QLineEdit *lblMidiPRGChannel = nullptr;
    QTableWidget *MidiGrid = nullptr;
    QListWidget *lstMidiMon = nullptr;
};

// Points to the pages last built. Because it is a QPointer, it reads null once the dialog that
// owns them has deleted them.
QPointer<MidiPages> g_pages;

// Grid rows are 1-based and the table's rows 0-based. Label cells and the function rows' empty
// input cells hold items, not widgets, so they return null, and each caller's cast skips them.
QWidget *gridCell(QTableWidget *grid, int g, int column)
{
    return grid->cellWidget(g - 1, column);
}

MidiPages::MidiPages(Options &options)
    : QObject(&options)
{
    // The widgets must exist before the device lists and the table are shown at the end.
    buildSetup(options.pageFrame(QStringLiteral("frmOptionsMIDISetup")));
    buildAssign(options.pageFrame(QStringLiteral("frmOptionsMIDIAssign")));
    buildMonitor(options.pageFrame(QStringLiteral("frmOptionsMIDIMonitor")));
    // The three pages' texts, the grid's header row among them, follow the language.
    retranslateWith(options.pageFrame(QStringLiteral("frmOptionsMIDIAssign")),
                    [this] { retranslateUi(); });
    MidiDevices &devices = midiDevices();
    // Whenever the device object reports new lists, both combos and their switches are shown
    // again.
    connect(&devices, &MidiDevices::listsChanged, this, [this] { showLists(); });
    // The dialog's form load lists the devices, which leaves both switches off.
    devices.GetMidiInDevices();
    devices.GetMidiOutDevices();
    showLists();
    showTable();
}

void MidiPages::retranslateUi()
{
    const auto text = [](const char *english) {
        return QCoreApplication::translate("MidiPages", english);
    };
    // Captions are found by object name in the dialog, so the names given by the build functions
    // must match the keys below. Nothing is changed if the parent is not the dialog.
    Options *options = qobject_cast<Options *>(parent());
    if (!options)
        return;
    // The frames of the time code and the program change, the rate label, "C3 = 60" and
    // the monitor's label keep their texts.
    setCaptions(*options,
                {{"lblMidiInDevice", text(QT_TRANSLATE_NOOP("MidiPages", "MIDI IN Device:"))},
                 {"lblMidiOutDevice", text(QT_TRANSLATE_NOOP("MidiPages", "MIDI OUT Device:"))},
                 {"chkMidiInEnabled", text(QT_TRANSLATE_NOOP("MidiPages", "MIDI IN active"))},
                 {"chkMidiOutEnabled", text(QT_TRANSLATE_NOOP("MidiPages", "MIDI OUT active"))},
                 {"chkMidiInfo",
                  text(QT_TRANSLATE_NOOP("MidiPages", "Display MIDI info in channels"))},
                 {"lblMidiPRG", text(QT_TRANSLATE_NOOP("MidiPages", "Send/Receive Channel"))},
                 {"chkReceivePRGChange",
                  text(QT_TRANSLATE_NOOP("MidiPages", "Receive 'MIDI PRG CHANGE'"))},
                 {"chkSendPRGChange",
                  text(QT_TRANSLATE_NOOP("MidiPages", "Send 'MIDI PRG CHANGE'"))},
                 {"chkMTCEnabled", text(QT_TRANSLATE_NOOP("MidiPages", "MTC active"))},
                 {"chkMtcMainDisplay",
                  text(QT_TRANSLATE_NOOP("MidiPages", "Display MTC start cue in channel"))},
                 {"btnMTCColor", text(QT_TRANSLATE_NOOP("MidiPages", "Colour"))},
                 {"lblMIDIChannelAssign",
                  text(QT_TRANSLATE_NOOP("MidiPages", "MIDI Note/Playback Channel Assignment"))},
                 {"cmdDefaultNotes", text(QT_TRANSLATE_NOOP("MidiPages", "Default"))},
                 {"chkMidiSoundSelect",
                  text(QT_TRANSLATE_NOOP("MidiPages", "Note number selects sound"))},
                 {"btnMidiMonClear", text(QT_TRANSLATE_NOOP("MidiPages", "Clear List"))}});
    // Only the header row: the rows below keep their contents.
    MidiGrid->setHorizontalHeaderLabels(
        {text(QT_TRANSLATE_NOOP("MidiPages", "Channel")), QStringLiteral("IN Note"),
         text(QT_TRANSLATE_NOOP("MidiPages", "IN Channel")),
         text(QT_TRANSLATE_NOOP("MidiPages", "Active")), QStringLiteral("OUT Note"),
         text(QT_TRANSLATE_NOOP("MidiPages", "OUT Channel")),
         text(QT_TRANSLATE_NOOP("MidiPages", "Active"))});
    // The columns take the width of their captions in the language now shown.
    MidiGrid->resizeColumnsToContents();
}

// The checkbox is bound to its setting key, so it shows and writes that setting without a handler
// here.
QCheckBox *MidiPages::box(QWidget *parent, const char *name, const QString &text, K key)
{
    auto *check = named(new QCheckBox(text, parent), QString::fromLatin1(name));
    bindCheck(check, key);
    return check;
}

void MidiPages::buildSetup(QFrame *frame)
{
    auto *layout = new QVBoxLayout(frame);
    auto *devices = new QGridLayout;
    devices->addWidget(
        named(new QLabel(QCoreApplication::translate("MidiPages", "MIDI IN Device:"), frame),
              QStringLiteral("lblMidiInDevice")),
        0, 0);
    cmbMidiIn = named(new DeviceCombo(frame), QStringLiteral("cmbMidiIn"));
    devices->addWidget(cmbMidiIn, 0, 1);
    chkMidiInEnabled =
        box(frame, "chkMidiInEnabled", QCoreApplication::translate("MidiPages", "MIDI IN active"),
            K::UseMIDIIn);
    chkMidiInEnabled->setToolTip(QStringLiteral("Activate/Deactivate MIDI IN"));
    devices->addWidget(chkMidiInEnabled, 0, 2);
    devices->addWidget(
        named(new QLabel(QCoreApplication::translate("MidiPages", "MIDI OUT Device:"), frame),
              QStringLiteral("lblMidiOutDevice")),
        1, 0);
    cmbMidiOut = named(new DeviceCombo(frame), QStringLiteral("cmbMidiOut"));
    devices->addWidget(cmbMidiOut, 1, 1);
    chkMidiOutEnabled =
        box(frame, "chkMidiOutEnabled", QCoreApplication::translate("MidiPages", "MIDI OUT active"),
            K::UseMIDIOut);
    chkMidiOutEnabled->setToolTip(QStringLiteral("Activate/Deactivate MIDI OUT"));
    devices->addWidget(chkMidiOutEnabled, 1, 2);
    devices->setColumnStretch(1, 1);
    layout->addLayout(devices);
    layout->addWidget(box(frame, "chkMidiInfo",
                          QCoreApplication::translate("MidiPages", "Display MIDI info in channels"),
                          K::MidiNoteDisplay));

    MidiDevices &d = midiDevices();
    // Opening either list asks for fresh device lists. Picking an entry passes its index, with
    // true, to the device object.
    cmbMidiIn->dropDown = [&d] { d.cmbMidiIn_DropDown(); };
    cmbMidiOut->dropDown = [&d] { d.cmbMidiOut_DropDown(); };
    connect(cmbMidiIn, &QComboBox::activated, this,
            [&d](int entry) { d.cmbMidiIn_Click(entry, true); });
    connect(cmbMidiOut, &QComboBox::activated, this,
            [&d](int entry) { d.cmbMidiOut_Click(entry, true); });

    auto *frmMTC =
        named(new QGroupBox(QStringLiteral("MIDI Time Code"), frame), QStringLiteral("frmMTC"));
    auto *mtc = new QGridLayout(frmMTC);
    mtc->addWidget(box(frmMTC, "chkMTCEnabled",
                       QCoreApplication::translate("MidiPages", "MTC active"), K::UseMTC),
                   0, 0);
    mtc->addWidget(
        named(new QLabel(QStringLiteral("Frame Rate:"), frmMTC), QStringLiteral("lblRate")), 0, 1);
    // Starts at 25 and shows the table's rate instead when that rate is positive. frameRateShown
    // updates it later by this object name.
    auto *rate = named(new QLineEdit(QStringLiteral("25"), frmMTC), QStringLiteral("txtFrameRate"));
    rate->setReadOnly(true);
    if (const int r = globals().triggers.MTCFrameRate; r > 0)
        rate->setText(QString::number(r));
    mtc->addWidget(rate, 0, 2);
    mtc->addWidget(box(frmMTC, "chkMtcMainDisplay",
                       QCoreApplication::translate("MidiPages", "Display MTC start cue in channel"),
                       K::ShowMtcOnMain),
                   1, 0, 1, 2);
    auto *colour =
        named(new QPushButton(QCoreApplication::translate("MidiPages", "Colour"), frmMTC),
              QStringLiteral("btnMTCColor"));
    mtc->addWidget(colour, 1, 2);
    // The colour dialog opens on the dialog's window and starts from the stored colour. Only a
    // chosen colour is stored.
    connect(colour, &QPushButton::clicked, this, [frame] {
        SettingsStore &s = settingsStore();
        // Cancelled: nothing changes.
        if (const std::optional<QColor> chosen =
                ui::service().colour(s.colour(K::MtcDisplayColor), frame->window()))
            s.setColour(K::MtcDisplayColor, *chosen);
    });
    layout->addWidget(frmMTC);

    auto *frmMidiPRG = named(new QGroupBox(QStringLiteral("MIDI Program Change"), frame),
                             QStringLiteral("frmMidiPRG"));
    auto *prg = new QGridLayout(frmMidiPRG);
    prg->addWidget(box(frmMidiPRG, "chkSendPRGChange",
                       QCoreApplication::translate("MidiPages", "Send 'MIDI PRG CHANGE'"),
                       K::SendPRGChange),
                   0, 0, 1, 3);
    prg->addWidget(box(frmMidiPRG, "chkReceivePRGChange",
                       QCoreApplication::translate("MidiPages", "Receive 'MIDI PRG CHANGE'"),
                       K::ReceivePRGChange),
                   1, 0, 1, 3);
    prg->addWidget(
        named(new QLabel(QCoreApplication::translate("MidiPages", "Send/Receive Channel"),
                         frmMidiPRG),
              QStringLiteral("lblMidiPRG")),
        2, 0);
    // A read-only copy of the spin box value. showChannel sets it once after binding, so it
    // matches the stored channel, and then on every change.
    lblMidiPRGChannel =
        named(new QLineEdit(QStringLiteral("1"), frmMidiPRG), QStringLiteral("lblMidiPRGChannel"));
    lblMidiPRGChannel->setReadOnly(true);
    prg->addWidget(lblMidiPRGChannel, 2, 1);
    updMidiPRGChannel = named(new QSpinBox(frmMidiPRG), QStringLiteral("updMidiPRGChannel"));
    // The range is MIDI's channels 1 to 16, the same range MidiOutProgramChange clamps the stored
    // channel to.
    updMidiPRGChannel->setRange(1, 16);
    prg->addWidget(updMidiPRGChannel, 2, 2);
    bindSpin(updMidiPRGChannel, K::ProgramChangeChannel);
    const auto showChannel = [this] {
        lblMidiPRGChannel->setText(QString::number(updMidiPRGChannel->value()));
    };
    showChannel();
    connect(updMidiPRGChannel, &QSpinBox::valueChanged, this, showChannel);
    layout->addWidget(frmMidiPRG);
    layout->addStretch(1);
}

void MidiPages::fillNoteCombo(QComboBox *combo)
{
    // Signals stay blocked while clear and addItems move the current index, so no index change
    // reaches any listener.
    const QSignalBlocker quiet(combo);
    combo->clear();
    // The list runs from note 0 to 127 in order, so an item's index equals its note number.
    // showTable relies on this.
    combo->addItems(MidiNoteNames());
}

void MidiPages::buildAssign(QFrame *frame)
{
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(named(new QLabel(QCoreApplication::translate(
                                           "MidiPages", "MIDI Note/Playback Channel Assignment"),
                                       frame),
                            QStringLiteral("lblMIDIChannelAssign")));
    // Seven columns: channel label, IN note, IN channel, IN active, OUT note, OUT channel, OUT
    // active.
    MidiGrid = named(new QTableWidget(kGridRows, 7, frame), QStringLiteral("MidiGrid"));
    MidiGrid->verticalHeader()->setVisible(false);
    MidiGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList channels;
    for (int ch = 1; ch <= 16; ++ch)
        channels << QString::number(ch);
    for (int g = 1; g <= kGridRows; ++g) {
        const bool functionRow = g > kChannelCount;
        // Rows past kChannelCount are function rows: grid row kChannelCount + 1 is labelled F1.
        auto *label = new QTableWidgetItem(
            functionRow ? QStringLiteral("F%1").arg(g - kChannelCount) : QString::number(g));
        // Enabled only, so the label can be neither selected nor edited.
        label->setFlags(Qt::ItemIsEnabled);
        MidiGrid->setItem(g - 1, 0, label);
        for (int column = 1; column <= 6; ++column) {
            if (functionRow && column < 4) {
                // The function rows are sent only: their input side stays empty.
                auto *empty = new QTableWidgetItem;
                empty->setFlags(Qt::NoItemFlags);
                MidiGrid->setItem(g - 1, column, empty);
                continue;
            }
            // Names each cell by grid row and column, for example "MidiGrid_3_4" for the OUT note
            // of grid row 3.
            const QString name = QStringLiteral("MidiGrid_%1_%2").arg(g).arg(column);
            if (column == 3 || column == 6) {
                auto *tick = named(new QCheckBox(MidiGrid), name);
                // toggled also fires when the tick is set from code, which is why showTable blocks
                // signals while it sets ticks.
                connect(tick, &QCheckBox::toggled, this,
                        [this, g, column] { gridTick(g, column); });
                MidiGrid->setCellWidget(g - 1, column, tick);
                continue;
            }
            auto *choice = named(new QComboBox(MidiGrid), name);
            if (column == 1 || column == 4)
                fillNoteCombo(choice);
            else
                choice->addItems(channels);
            // activated fires only on a user's choice, so refilling a combo or setting its index
            // never writes the table.
            connect(choice, &QComboBox::activated, this,
                    [this, g, column] { gridChoice(g, column); });
            MidiGrid->setCellWidget(g - 1, column, choice);
        }
    }
    MidiGrid->resizeColumnsToContents();
    layout->addWidget(MidiGrid, 1);

    auto *row = new QHBoxLayout;
    auto *defaults =
        named(new QPushButton(QCoreApplication::translate("MidiPages", "Default"), frame),
              QStringLiteral("cmdDefaultNotes"));
    defaults->setToolTip(QStringLiteral("Selects a basic MIDI Note assignment"));
    // SetDefaultMidiNotes rewrites the table and shows it in the grid and the overview. Each
    // channel's label is then drawn again with its new notes.
    connect(defaults, &QPushButton::clicked, this, [] {
        SetDefaultMidiNotes();
        for (int c = 0; c < kChannelCount; ++c)
            seams().mainWindow().LabelChannel(c);
    });
    row->addWidget(defaults);
    row->addWidget(box(frame, "chkMidiSoundSelect",
                       QCoreApplication::translate("MidiPages", "Note number selects sound"),
                       K::MidiNoteSelectsSound));
    row->addWidget(box(frame, "chkMidiNoteOffset", QStringLiteral("C3 = 60"), K::MidiNoteOffset));
    row->addStretch(1);
    layout->addLayout(row);
}

void MidiPages::buildMonitor(QFrame *frame)
{
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(
        named(new QLabel(QStringLiteral("MIDI IN Monitor:"), frame), QStringLiteral("lblMIDIMon")));
    lstMidiMon = named(new QListWidget(frame), QStringLiteral("lstMidiMon"));
    layout->addWidget(lstMidiMon, 1);
    auto *clear =
        named(new QPushButton(QCoreApplication::translate("MidiPages", "Clear List"), frame),
              QStringLiteral("btnMidiMonClear"));
    connect(clear, &QPushButton::clicked, lstMidiMon, &QListWidget::clear);
    layout->addWidget(clear, 0, Qt::AlignLeft);
    // Selecting a line past the 51st removes the first: the list keeps the newest.
    connect(lstMidiMon, &QListWidget::currentRowChanged, this, [this](int row) {
        // appendMonitor makes the newest line current. When the 52nd line arrives, row 51 becomes
        // current, so the first item is deleted and 51 lines remain.
        if (row >= kMonitorLines)
            delete lstMidiMon->takeItem(0);
    });
}

void MidiPages::showLists()
{
    const MidiDevices &d = midiDevices();
    const auto show = [](QComboBox *combo, QCheckBox *check, const MidiDeviceList &list) {
        const QSignalBlocker quiet(combo);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        // The combo is refilled only when its entries differ from the device list, so an unchanged
        // list keeps its items while the selection is set again.
        if (shown != list.entries) {
            combo->clear();
            combo->addItems(list.entries);
        }
        combo->setCurrentIndex(list.selected);
        // The active switch can be used only when the device object allows it for that direction.
        check->setEnabled(list.switchEnabled);
    };
    show(cmbMidiIn, chkMidiInEnabled, d.inList());
    show(cmbMidiOut, chkMidiOutEnabled, d.outList());
}

void MidiPages::showTable()
{
    const TriggerTables &t = globals().triggers;
    // Both helpers block the widget's signals, so showing the table runs neither gridChoice nor
    // gridTick and writes nothing back.
    const auto setChoice = [this](int g, int column, int index) {
        if (auto *combo = qobject_cast<QComboBox *>(gridCell(MidiGrid, g, column))) {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(index);
        }
    };
    const auto setTick = [this](int g, int column, bool on) {
        if (auto *check = qobject_cast<QCheckBox *>(gridCell(MidiGrid, g, column))) {
            const QSignalBlocker quiet(check);
            check->setChecked(on);
        }
    };
    for (int g = 1; g <= kGridRows; ++g) {
        const int r = g - 1;
        // Only channel rows have input widgets, so the function rows' stored input values are
        // never shown.
        if (r < kChannelCount) {
            setChoice(g, 1, int(t.MidiInNote[r]));
            // Channel 1 selects index 0. A stored channel of 0 gives -1, which leaves the combo
            // without a selection.
            setChoice(g, 2, int(t.MidiInChannel[r]) - 1);
            setTick(g, 3, t.MidiInEnabled[r]);
        }
        // A note number is used directly as the index: note 60 selects item 60.
        setChoice(g, 4, int(t.MidiOutNote[r]));
        setChoice(g, 5, int(t.MidiOutChannel[r]) - 1);
        setTick(g, 6, t.MidiOutEnabled[r]);
    }
}

void MidiPages::showNoteNames()
{
    // Refilling the note combos clears their selections, so showTable then selects the stored
    // notes again.
    for (int g = 1; g <= kGridRows; ++g) {
        for (int column : {1, 4}) {
            if (auto *combo = qobject_cast<QComboBox *>(gridCell(MidiGrid, g, column)))
                fillNoteCombo(combo);
        }
    }
    showTable();
}

void MidiPages::gridChoice(int g, int column)
{
    CHECK_OR(g >= 1 && g <= kGridRows, return );
    const auto *combo = qobject_cast<QComboBox *>(gridCell(MidiGrid, g, column));
    if (!combo)
        return;
    // The note is read from the text, not the index: " 60 = C3" gives 60 through noteFromName, and
    // a channel text such as "5" gives 5.
    const QString text = combo->currentText();
    TriggerTables &t = globals().triggers;
    const int r = g - 1;
    MainWindowSeam &main = seams().mainWindow();
    switch (column) {
    case 1:
        // Input combos exist only on channel rows, so the table row doubles as the channel index
        // here.
        t.MidiInNote[r] = noteFromName(text);
        main.LabelChannel(r);
        showOverviewMidiCell(r, true);
        break;
    case 2:
        t.MidiInChannel[r] = text.toInt();
        showOverviewMidiCell(r, true);
        break;
    case 4:
        t.MidiOutNote[r] = noteFromName(text);
        // The output side also exists on function rows. The main window and the overview are told
        // only when ChannelIndex::fromIndex yields a channel for the row.
        if (const auto c = ChannelIndex::fromIndex(r)) {
            main.LabelChannel(*c);
            showOverviewMidiCell(*c, false);
        }
        break;
    case 5:
        t.MidiOutChannel[r] = text.toInt();
        if (const auto c = ChannelIndex::fromIndex(r))
            showOverviewMidiCell(*c, false);
        break;
    default:
        break;
    }
}

void MidiPages::gridTick(int g, int column)
{
    CHECK_OR(g >= 1 && g <= kGridRows, return );
    // The tick's state is read back from the widget itself: column 3 is the input side, column 6
    // the output side.
    const auto *check = qobject_cast<QCheckBox *>(gridCell(MidiGrid, g, column));
    if (!check)
        return;
    TriggerTables &t = globals().triggers;
    const int r = g - 1;
    if (column == 3) {
        t.MidiInEnabled[r] = check->isChecked();
        showOverviewMidiCell(r, true);
    } else if (column == 6) {
        t.MidiOutEnabled[r] = check->isChecked();
        if (const auto c = ChannelIndex::fromIndex(r))
            showOverviewMidiCell(*c, false);
    }
}

void MidiPages::appendMonitor(const QString &line)
{
    lstMidiMon->addItem(line);
    lstMidiMon->setCurrentRow(lstMidiMon->count() - 1);
}

} // namespace

void showOverviewMidiCell(int channel, bool input)
{
    // Indices outside the loaded channels, such as function rows, are ignored.
    if (channel < 0 || channel >= kChannelCount)
        return;
    emit showEvents().triggerChanged(channel,
                                     input ? ChannelTrigger::MidiIn : ChannelTrigger::MidiOut);
}

void midiTableShown()
{
    // The grid is refreshed only while the pages exist, but the overview cells of every channel
    // are always refreshed, on both the input and output sides.
    if (g_pages)
        g_pages->showTable();
    for (int c = 0; c < kChannelCount; ++c) {
        showOverviewMidiCell(c, true);
        showOverviewMidiCell(c, false);
    }
}

void midiNoteNamesShown()
{
    // After the grid's note lists are rebuilt, each channel label and overview cell is shown again
    // with the new names.
    if (g_pages)
        g_pages->showNoteNames();
    for (int c = 0; c < kChannelCount; ++c) {
        seams().mainWindow().LabelChannel(c);
        showOverviewMidiCell(c, true);
        showOverviewMidiCell(c, false);
    }
}

void appendMidiMonitorLine(const QString &line)
{
    // Lines arriving while no pages are built are dropped here; the monitor text itself is still
    // kept by the caller.
    if (g_pages)
        g_pages->appendMonitor(line);
}

void frameRateShown()
{
    if (!g_pages)
        return;
    // The cast relies on the pages' parent being the Options dialog set in the constructor. The
    // field is found by the object name given in buildSetup.
    auto *options = static_cast<QWidget *>(g_pages->parent());
    if (auto *rate = options->findChild<QLineEdit *>(QStringLiteral("txtFrameRate")))
        rate->setText(QString::number(globals().triggers.MTCFrameRate));
}

void buildMidiPages(Options &options)
{
    // Pages already built for this dialog are kept. Another dialog gets new pages, and g_pages
    // then points to those.
    if (g_pages && g_pages->parent() == &options)
        return;
    g_pages = new MidiPages(options);
}
