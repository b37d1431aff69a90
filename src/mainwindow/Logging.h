#pragma once

#include "mainwindow/LogFiles.h"

#include "core/ProgramState.h"
#include "core/Result.h"

#include <QObject>

#include <array>

class MainForm;
class QPrinter;
class QTableWidget;

// The log list: what was played during a show, one entry a row of the grid `Logging` on the
// main window's log page. Row r of the log (1 and up) is row r - 1 of the table widget, whose
// header row is the log's row 0; column 0 numbers the rows. The transport and the play timer
// write entries; the operator edits, saves, loads, prints and clears them. UI thread only.
class Logging final : public QObject
{
public:
    // Entry rows of a fresh grid, below the header row.
    static constexpr int kDesignRows = 50;

    explicit Logging(MainForm *form);

    // Begins the channel's entry, or counts one more second of it.
    void LogSoundEvent(int Channel);
    // Gives the channel the first row whose title is empty, appending one when none is.
    void LogFindChannelRow(int Channel);
    // Sets LogNotEmpty: some entry cell holds text.
    bool LogHasEntries();
    // Column 0 of every row holds the row's number.
    void LogNumberRows();
    // The file dialogs; an error is reported here, where it happens.
    Result<> Log_File_Save();
    Result<> Log_File_Load();
    // At exit: the log, when it has entries, into the backup folder. Done as well when the
    // operator chose to create no missing folder (nothing is written).
    Result<> Log_Backup_Save();
    // The channel's next event begins a new entry.
    void resetLogChannelRow(int Channel);

    // The log page's buttons and spin buttons.
    void btnLogNew_Click();
    void btnLogDeleteRow_Click();
    void btnLogFont_Click();
    void btnLogPrint_Click();
    void updLogColWidth_Change();
    void updLRMargin_Change();
    void updTBMargin_Change();

    // Column widths of the grid and the printout, in twips.
    int columnWidth(int column) const { return m_widths.at(column); }
    // The grid as a table (header row first) and back; setTable replaces every cell.
    LogTable table() const;
    void setTable(const LogTable &table);
    // What the last print handed to the printer.
    const LogTable &lastPrintout() const { return m_printout; }

    // The row each channel writes into; 0: its next event begins a new entry.
    std::array<int, kChannelCount> LogChannelRow{};
    bool LogNotEmpty = false;
    int LogPrintMarginLR = 0;   // twips
    int LogPrintMarginTB = 0;

private:
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    // Appends rows until the grid has `rows` entry rows, each numbered.
    void growTo(int rows);
    void applyWidths();
    void connectPage();
    // The spin button's value in millimetres, shown in its text box, as a margin in twips.
    int applyMargin(const char *spin, const char *text);
    bool anyChannelPlaying() const;

    MainForm *m_form;
    QTableWidget *m_grid;
    std::array<int, kLogColumns> m_widths{};
    // No row above this one has an empty title, so the search for a free row starts here.
    int m_freeFrom = 1;
    LogTable m_printout;
};

// How a column's cells are aligned, on screen and on paper.
Qt::Alignment logColumnAlignment(int column);

// Paints the table on the printer's pages: the header row on top of every page, the columns at
// their widths, inside the margins (all in twips). False when the printer cannot be painted on.
bool printLogTable(const LogTable &table, int marginLR, int marginTB, QPrinter &printer);
