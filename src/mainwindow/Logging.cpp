/*
 * Runs the log page. The grid is a QTableWidget with one row per played entry, kept alongside its
 * buttons, spin boxes and stored font. In this class rows are 1-based (cell and setCell subtract
 * one), and column 0 holds the read-only row number. Each LogSoundEvent call for a channel finds
 * that channel's row through LogChannelRow, searching for a free row from m_freeFrom if needed.
 * The first call fills the artist, title, date and time, and every call adds one second to the
 * length. Saving, loading, printing and backups take the grid as a LogTable through table() and
 * setTable, and hand it to the LogFiles and LogPrint functions.
 */
#include "mainwindow/Logging.h"
#include "mainwindow/Controls.h"
#include "mainwindow/MainForm.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "platform/ui/UiService.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <utility>

namespace {

using K = SettingKey;

// Grid column numbers; column 0 holds the row numbers.
constexpr int kArtist = 1;
constexpr int kTitle = 2;
constexpr int kDate = 3;
constexpr int kTime = 4;
constexpr int kLength = 5;
constexpr int kNotes = 6;
// Widths of the columns at a page width of 100 %, in twips.
constexpr std::array<int, kLogColumns> kDesignWidths = {405, 2205, 2205, 1305, 705, 1005, 2100};
// The grid is as wide as its columns and its scroll bar.
constexpr int kGridExtraTwips = 320;
// The setting keys under which the log grid's font is stored.
constexpr ListFontKeys kLogFont{K::LogFontName, K::LogFontSize, K::LogFontBold,
                                K::LogFontItalic};

// a × b / d to the nearest whole number, halves to the even one.
int roundedHalfEven(int a, int b, int d)
{
    // Multiplies in long long, so a × b cannot overflow int. Example: 5 × 567 / 10 gives 2835 /
    // 10, quotient 283 with remainder 5; twice the remainder equals d and 283 is odd, so the
    // result is 284.
    const long long n = (long long)a * b;
    long long q = n / d;
    const long long twice = 2 * (n % d);
    if (twice > d || (twice == d && q % 2 != 0))
        ++q;
    return int(q);
}

// The numbers of a length "h:mm:ss"; the hours have no limit.
QString oneSecondMore(const QString &length)
{
    // Hours are read before the first colon, minutes from the two characters after it, and seconds
    // from the last two characters. Example: "01:59:59" gives "02:00:00". Hours above 99 are
    // written with more digits.
    const qsizetype colon = length.indexOf(QLatin1Char(':'));
    int h = length.left(colon < 0 ? length.size() : colon).trimmed().toInt();
    int m = colon < 0 ? 0 : length.mid(colon + 1, 2).toInt();
    int s = length.right(2).toInt();
    if (s >= 59) {
        s = 0;
        if (m >= 59) {
            m = 0;
            ++h;
        } else {
            ++m;
        }
    } else {
        ++s;
    }
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s);
}

ui::FileDialog logFileDialog(const QString &title, const QString &textFilter)
{
    const QString last = settingsStore().text(K::LogFileDirectory);
    ui::FileDialog d;
    d.title = title;
    // Paths are case-sensitive here: the folder is taken as stored.
    d.folder = dialogFolder({last.isEmpty() ? QString() : FolderFromPath(last)});
    d.fileName = last;
    d.filters = {MainForm::tr("All files (*.*)"), MainForm::tr("Log format (*.llg)"), textFilter};
    d.filterIndex = 1;
    // The name may still get ".llg" after the dialog: the question comes from us.
    d.confirmOverwrite = false;
    return d;
}

bool endsWithLog(const QString &path)
{
    // The comparison is case-sensitive, so ".LLG" matches neither ending.
    return path.endsWith(QLatin1String(".llg"));
}

bool endsWithText(const QString &path)
{
    return path.endsWith(QLatin1String(".txt"));
}

} // namespace

Qt::Alignment logColumnAlignment(int column)
{
    const bool left = column == kArtist || column == kTitle || column == kNotes;
    return (left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
}

Logging::Logging(MainForm *form)
    : QObject(form)
    , m_form(form)
    , m_grid(form->findChild<QTableWidget *>(QStringLiteral("Logging")))
    , m_widths(kDesignWidths)
{
    // The numbers in column 0 stand in for the hidden row header.
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    growTo(kDesignRows);
    connectPage();
}

void Logging::connectPage()
{
    const auto buttonRuns = [this](const char *name, void (Logging::*handler)()) {
        auto *b = m_form->findChild<QPushButton *>(QLatin1String(name));
        // Each button calls its handler through a member pointer.
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    buttonRuns("btnLogFont", &Logging::btnLogFont_Click);
    buttonRuns("btnLogNew", &Logging::btnLogNew_Click);
    buttonRuns("btnLogDeleteRow", &Logging::btnLogDeleteRow_Click);
    buttonRuns("btnLogPrint", &Logging::btnLogPrint_Click);
    connect(m_form->findChild<QPushButton *>(QStringLiteral("btnLogSave")), &QPushButton::clicked,
            this, [this] { Log_File_Save(); });
    connect(m_form->findChild<QPushButton *>(QStringLiteral("btnLogLoad")), &QPushButton::clicked,
            this, [this] { Log_File_Load(); });

    // A title emptied by any hand opens its row to the search for a free row again.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == kTitle && item->text().isEmpty())
            m_freeFrom = std::min(m_freeFrom, item->row() + 1);
    });

    // A press in the grid edits the cell it made current; the numbers are not editable.
    connect(m_grid, &QTableWidget::cellPressed, this, [this](int row, int column) {
        if (QTableWidgetItem *item = m_grid->item(row, column);
            item && (item->flags() & Qt::ItemIsEditable))
            m_grid->editItem(item);
    });

    const std::pair<const char *, void (Logging::*)()> spins[] = {
        {"updLogColWidth", &Logging::updLogColWidth_Change},
        {"updLRMargin", &Logging::updLRMargin_Change},
        {"updTBMargin", &Logging::updTBMargin_Change}};
    for (const auto &[name, handler] : spins) {
        auto *spin = m_form->findChild<QSpinBox *>(QLatin1String(name));
        // The init-capture copies the member pointer out of the structured binding into the
        // lambda.
        connect(spin, &QSpinBox::valueChanged, this, [this, handler = handler] {
            (this->*handler)();
        });
        (this->*handler)();   // the value the spin button starts with applies too
    }
    // A margin typed into its box moves the spin button, which applies it and shows it back;
    // what is no number shows the margin in force again.
    for (const auto &[text, spinName] :
         {std::pair{"txtLRMargin", "updLRMargin"}, std::pair{"txtTBMargin", "updTBMargin"}}) {
        auto *box = m_form->findChild<QLineEdit *>(QLatin1String(text));
        auto *spin = m_form->findChild<QSpinBox *>(QLatin1String(spinName));
        connect(box, &QLineEdit::editingFinished, this, [box, spin] {
            bool number = false;
            const int mm = box->text().trimmed().toInt(&number);
            if (number)
                spin->setValue(std::clamp(mm, spin->minimum(), spin->maximum()));
            box->setText(QString::number(spin->value()));
        });
    }

    const auto applyFont = [this] { m_grid->setFont(storedListFont(m_grid->font(), kLogFont)); };
    onListFontChanged(kLogFont, this, applyFont);
    // The font is applied once now, and again on every change of the stored log font.
    applyFont();
}

QString Logging::cell(int row, int column) const
{
    // row is 1-based; a missing item reads as empty.
    const QTableWidgetItem *item = m_grid->item(row - 1, column);
    return item ? item->text() : QString();
}

void Logging::setCell(int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = m_grid->item(row - 1, column))
        item->setText(text);
}

// Only ever adds rows. Each new row gets its 1-based number in column 0, which is not editable,
// and empty cells elsewhere.
void Logging::growTo(int rows)
{
    const int first = m_grid->rowCount();
    if (rows <= first)
        return;
    m_grid->setRowCount(rows);
    for (int r = first; r < rows; ++r) {
        for (int c = 0; c < kLogColumns; ++c) {
            auto *item = new QTableWidgetItem(c == 0 ? QString::number(r + 1) : QString());
            item->setTextAlignment(logColumnAlignment(c));
            if (c == 0)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(r, c, item);
        }
    }
}

void Logging::LogNumberRows()
{
    for (int r = 1; r <= m_grid->rowCount(); ++r)
        setCell(r, 0, QString::number(r));
}

void Logging::resetLogChannelRow(int Channel)
{
    // 0 means the channel has no row yet, so its next LogSoundEvent searches for a free one.
    CHECK_OR(Channel >= 0 && Channel < kChannelCount, return);
    LogChannelRow[Channel] = 0;
}

void Logging::LogFindChannelRow(int Channel)
{
    CHECK_OR(Channel >= 0 && Channel < kChannelCount, return);
    const int rows = m_grid->rowCount();
    // Rows below m_freeFrom are taken as having titles. The first row with an empty title from
    // there on becomes the channel's row, and a new row is added when none is free.
    for (int r = std::max(m_freeFrom, 1); r <= rows; ++r) {
        if (cell(r, kTitle).isEmpty()) {
            LogChannelRow[Channel] = r;
            m_freeFrom = r;
            return;
        }
    }
    growTo(rows + 1);
    LogChannelRow[Channel] = rows + 1;
    m_freeFrom = rows + 1;
}

void Logging::LogSoundEvent(int Channel)
{
    CHECK_OR(Channel >= 0 && Channel < kChannelCount, return);
    // The cursor leaves the column being counted, so a typed edit cannot fight the count.
    if (m_grid->currentColumn() == kLength)
        m_grid->setCurrentIndex(QModelIndex());
    // A row of 0, or a row past the grid's end (say, after a smaller file was loaded), needs a new
    // search.
    if (LogChannelRow[Channel] == 0 || LogChannelRow[Channel] > m_grid->rowCount())
        LogFindChannelRow(Channel);
    const int r = LogChannelRow[Channel];

    if (cell(r, kTitle).isEmpty()) {
        const QString name =
            GetSoundListColumn(Channel, channelModel().lstSoundlist[Channel].ListIndex, 1);
        // A name is split at its first dash. Example: "Artist - Song" gives artist "Artist" and
        // title "Song"; a name without a dash goes into the title only.
        if (const qsizetype dash = name.indexOf(QLatin1Char('-')); dash >= 0) {
            setCell(r, kArtist, name.left(dash).trimmed());
            setCell(r, kTitle, name.mid(dash + 1).trimmed());
        } else {
            setCell(r, kTitle, name);
        }
        const QDateTime now = QDateTime::currentDateTime();
        setCell(r, kDate, now.toString(QStringLiteral("MM-dd-yyyy")));
        setCell(r, kTime, now.toString(QStringLiteral("hh:mm")));
        m_grid->scrollToItem(m_grid->item(r - 1, kTitle));
    }

    const QString length = cell(r, kLength);
    // The first event writes 00:00:00, and each later event adds one second.
    setCell(r, kLength, length.isEmpty() ? QStringLiteral("00:00:00") : oneSecondMore(length));
}

bool Logging::LogHasEntries()
{
    // Also leaves the result in the LogNotEmpty member. Column 0 is skipped because it always
    // holds numbers.
    LogNotEmpty = false;
    for (int r = 1; r <= m_grid->rowCount() && !LogNotEmpty; ++r) {
        for (int c = 1; c < kLogColumns; ++c) {
            if (!cell(r, c).isEmpty()) {
                LogNotEmpty = true;
                break;
            }
        }
    }
    return LogNotEmpty;
}

// Rows[0] holds the header labels; grid row r becomes rows[r].
LogTable Logging::table() const
{
    LogTable t;
    t.font = m_grid->font();
    t.widthsTwips = m_widths;
    QStringList header;
    for (int c = 0; c < kLogColumns; ++c) {
        const QTableWidgetItem *item = m_grid->horizontalHeaderItem(c);
        header << (item ? item->text() : QString());
    }
    t.rows.reserve(m_grid->rowCount() + 1);
    t.rows << header;
    for (int r = 1; r <= m_grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < kLogColumns; ++c)
            row << cell(r, c);
        t.rows << row;
    }
    return t;
}

void Logging::setTable(const LogTable &table)
{
    CHECK_OR(!table.rows.isEmpty(), return);
    m_grid->setUpdatesEnabled(false);
    m_grid->setHorizontalHeaderLabels(table.rows.first());
    // The header row is not a grid row, so the grid gets one row fewer than the table.
    const int rows = int(table.rows.size()) - 1;
    // Clearing all rows first makes growTo rebuild every item, with its alignment and read-only
    // number column. With no free row known, the search starts from row 1 again.
    m_grid->setRowCount(0);
    m_freeFrom = 1;
    growTo(rows);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < kLogColumns; ++c)
            setCell(r, c, table.rows[r].value(c));
    }
    m_grid->setUpdatesEnabled(true);
}

void Logging::applyWidths()
{
    QHeaderView *header = m_grid->horizontalHeader();
    int total = kGridExtraTwips;
    for (int c = 0; c < kLogColumns; ++c) {
        // Twips are converted to pixels by integer division. At 100 % the maximum grid width is
        // 320 + 9930 = 10250 twips.
        header->resizeSection(c, m_widths[c] / kTwipsPerPixel);
        total += m_widths[c];
    }
    m_grid->setMaximumWidth(total / kTwipsPerPixel);
}

void Logging::updLogColWidth_Change()
{
    const int percent = m_form->findChild<QSpinBox *>(QStringLiteral("updLogColWidth"))->value();
    // Column 0 keeps its design width. Example at 50 %: 2205 × 50 / 100 = 1102.5, which rounds to
    // the even 1102.
    for (int c = 1; c < kLogColumns; ++c)
        m_widths[c] = roundedHalfEven(kDesignWidths[c], percent, 100);
    applyWidths();
}

int Logging::applyMargin(const char *spin, const char *text)
{
    const int mm = m_form->findChild<QSpinBox *>(QLatin1String(spin))->value();
    m_form->findChild<QLineEdit *>(QLatin1String(text))->setText(QString::number(mm));
    // 567 twips per centimetre makes millimetres × 56.7. Example: 10 mm gives 567 twips.
    return roundedHalfEven(mm, 567, 10);
}

void Logging::updLRMargin_Change()
{
    LogPrintMarginLR = applyMargin("updLRMargin", "txtLRMargin");
}

void Logging::updTBMargin_Change()
{
    LogPrintMarginTB = applyMargin("updTBMargin", "txtTBMargin");
}

void Logging::btnLogNew_Click()
{
    if (ui::message(MainForm::tr("Delete all Log entries ?"), QStringLiteral("Logging"),
                    ui::Icon::Question, ui::Buttons::OkCancel, m_form)
        == ui::Answer::Cancel)
        return;
    // Clears every cell except the numbers; the grid keeps its row count.
    for (int r = 1; r <= m_grid->rowCount(); ++r) {
        for (int c = 1; c < kLogColumns; ++c)
            setCell(r, c, QString());
    }
    LogChannelRow.fill(0);
}

bool Logging::anyChannelPlaying() const
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (LMA__Channel_IsPlaying(c))
            return true;
    }
    return false;
}

void Logging::btnLogDeleteRow_Click()
{
    if (anyChannelPlaying()) {
        ui::message(MainForm::tr("Deleting rows is not possible") + QStringLiteral("\r\n")
                        + MainForm::tr("while sounds are playing!"),
                    QStringLiteral("Logging"), ui::Icon::Critical, ui::Buttons::Ok, m_form);
        return;
    }
    // With no current row, currentRow is -1, which gives 0 here.
    const int row = m_grid->currentRow() + 1;
    if (row < 1)
        return;   // no row chosen
    if (ui::message(MainForm::tr("Delete row %1 ?").arg(row), QStringLiteral("Logging"),
                    ui::Icon::Question, ui::Buttons::OkCancel, m_form)
        == ui::Answer::Cancel)
        return;
    const int last = m_grid->rowCount();
    // Entries move up one row in columns 1 onward; the last row is emptied and the row count
    // stays. An emptied title fires itemChanged, which lowers m_freeFrom.
    for (int r = row; r < last; ++r) {
        for (int c = 1; c < kLogColumns; ++c)
            setCell(r, c, cell(r + 1, c));
    }
    for (int c = 1; c < kLogColumns; ++c)
        setCell(last, c, QString());
    // The entries moved up: so do the rows the channels write into. The channel whose entry
    // went begins a new one.
    for (int &remembered : LogChannelRow) {
        // Example: when row 3 is deleted, a channel writing into row 3 gets 0, one writing into
        // row 5 moves to 4, and one writing into row 2 stays.
        if (remembered == row)
            remembered = 0;
        else if (remembered > row)
            --remembered;
    }
}

void Logging::btnLogFont_Click()
{
    // A cancelled font dialog gives nothing, and the font stays.
    const std::optional<QFont> font = ui::service().font(m_grid->font(), m_form);
    if (!font)
        return;
    // The store's change actions set the grid's font.
    storeListFont(*font, kLogFont);
}

void Logging::btnLogPrint_Click()
{
    // The printout is a copy: the grid, its rows and the rows the channels write into stay.
    LogTable printout = table();
    if (m_form->findChild<QCheckBox *>(QStringLiteral("chkLogPrintEmpty"))->isChecked()) {
        // With the box checked, the printout leaves out every row without a title; begin() + 1
        // keeps the header row.
        printout.rows.erase(std::remove_if(printout.rows.begin() + 1, printout.rows.end(),
                                           [](const QStringList &row) {
                                               return row.value(kTitle).isEmpty();
                                           }),
                            printout.rows.end());
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString());
    // Nothing prints when the print dialog does not return true.
    if (!ui::service().print(printer, false, m_form))
        return;
    m_printout = printout;
    if (!printLogTable(printout, LogPrintMarginLR, LogPrintMarginTB, printer)) {
        ShowErrorMessage(QStringLiteral("btnLogPrint"),
                         RunError{482, MainForm::tr("The printer could not be used.")});
    }
}

Result<> Logging::Log_File_Save()
{
    const std::optional<ui::FileChoice> choice = ui::service().saveFile(
        logFileDialog(MainForm::tr("Save Log File"), MainForm::tr("Export ASCII Text (*.txt)")),
        m_form);
    QCoreApplication::processEvents();
    if (!choice || choice->paths.isEmpty())
        return Result<>::cancelled();
    QString path = choice->paths.first();
    // A name that does not end in one of the two endings gets ".llg", so every name the
    // dialog returns is saved in one of the two formats.
    if (!endsWithLog(path) && !endsWithText(path))
        path += QLatin1String(".llg");
    // The dialog asks no overwrite question, so this one does; its default answer is No.
    if (QFileInfo::exists(path)) {
        const ui::Message question{MainForm::tr("File exists! Overwrite?"),
                                   MainForm::tr("File Error"), ui::Icon::Question,
                                   ui::Buttons::YesNo, ui::Answer::No};
        if (ui::service().message(question, m_form) != ui::Answer::Yes)
            return Result<>::cancelled();
    }
    const LogTable t = table();
    // The ending picks the format. A ".txt" export writes every row, header included, but no font
    // or widths.
    const QByteArray bytes = endsWithLog(path) ? logFileBytes(t) : logTextBytes(t.rows);
    Result<> written = writeLogBytes(path, bytes);
    if (!written) {
        ShowErrorMessage(QStringLiteral("Log_File_Save"), written.error());
        return written;
    }
    // Remembered, so the next log dialog opens at this file.
    settingsStore().setText(K::LogFileDirectory, path);
    return {};
}

Result<> Logging::Log_File_Load()
{
    const std::optional<ui::FileChoice> choice = ui::service().openFile(
        logFileDialog(MainForm::tr("Load Log File"), MainForm::tr("Import ASCII Text (*.txt)")),
        false, m_form);
    QCoreApplication::processEvents();
    if (!choice || choice->paths.isEmpty())
        return Result<>::cancelled();
    const QString path = choice->paths.first();
    // Starts as an error; each branch below replaces it.
    Result<LogTable> loaded = RunError{};
    if (endsWithLog(path)) {
        loaded = readLogFile(path);
    } else if (endsWithText(path)) {
        const Result<QList<QStringList>> rows = readLogText(path);
        if (rows) {
            LogTable t = table();   // the grid keeps its font and widths
            t.rows = rows.value();
            loaded = std::move(t);
        } else {
            loaded = rows.error();
        }
    } else {
        // A name with neither ending, such as one ending in ".LLG", loads nothing and shows no
        // message.
        return Result<>::cancelled();   // no log file by its name
    }
    if (!loaded) {
        ShowErrorMessage(QStringLiteral("Log_File_Load"), loaded.error());
        return loaded.error();
    }
    // The old row numbers do not refer to the loaded entries, so each channel finds a new row.
    LogChannelRow.fill(0);
    setTable(loaded.value());
    // Only a ".llg" file carries a font and widths; a text load keeps the grid's.
    if (endsWithLog(path)) {
        m_grid->setFont(loaded.value().font);
        m_widths = loaded.value().widthsTwips;
        applyWidths();
    }
    settingsStore().setText(K::LogFileDirectory, path);
    return {};
}

Result<> Logging::Log_Backup_Save()
{
    // An empty grid writes no backup and counts as success.
    if (!LogHasEntries())
        return {};
    const QString entered = settingsStore().text(K::LoggingBackupPath);
    const QString folder = AddBackslash(entered);
    if (!FolderExists(folder)) {
        const QString crlf = QStringLiteral("\r\n");
        const ui::Answer answer = ui::message(
            MainForm::tr("The Log file backup folder") + crlf + crlf + entered + crlf + crlf
                + MainForm::tr("does not exist! Would you like to create this folder?"),
            MainForm::tr("Directory Error"), ui::Icon::Critical, ui::Buttons::YesNoCancel,
            m_form);
        // No skips the backup as a success; Cancel reports a cancel.
        if (answer == ui::Answer::No)
            return {};
        if (answer == ui::Answer::Cancel)
            return Result<>::cancelled();
        // mkpath also creates any missing parent folders.
        if (!QDir().mkpath(folder)) {
            const RunError error{75, MainForm::tr("The folder could not be created: ") + folder};
            ShowErrorMessage(QStringLiteral("Log_Backup_Save"), error);
            AddDebugMessage(QStringLiteral("Log backup not written: ") + error.description);
            return error;
        }
    }
    // The date and time in a form every file system takes, whatever the locale writes.
    const QString path = folder + QStringLiteral("Log Backup (")
                         + QDateTime::currentDateTime().toString(
                             QStringLiteral("yyyy-MM-dd hh-mm-ss"))
                         + QStringLiteral(").llg");
    // Backups are always written in the ".llg" format. Names differ only by the second, so two
    // backups within the same second go to one file.
    Result<> written = writeLogBytes(path, logFileBytes(table()));
    if (!written) {
        ShowErrorMessage(QStringLiteral("Log_Backup_Save"), written.error());
        AddDebugMessage(QStringLiteral("Log backup not written: ") + path + QStringLiteral(": ")
                        + written.error().description);
        return written;
    }
    return {};
}
