#pragma once

#include "views/OverviewColumns.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include <array>

// What the overview grid shows, for the program's life: every write lands here whether the
// window is shown or not. Row r is channel r; column k is logical entry k + 1. Each write tells
// the view about the one cell it changed. UI thread only.
class OverviewModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Picture { None, Released, Pressed };
    enum Role {
        PictureRole = Qt::UserRole + 1, // Picture as int
        FloodRole,                      // bar, 0 to 100 per cent of the cell's width
    };

    // The cell background of every row; the area beyond the last column is darker.
    static const QColor kCellBackground;

    explicit OverviewModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Writers. A channel or column outside the grid changes nothing.
    void setText(int channel, int column, const QString &text);
    QString text(int channel, int column) const;
    void setFlood(int channel, int column, int percent); // clamped to 0 to 100
    int flood(int channel, int column) const;
    void setPicture(int channel, int column, Picture picture);
    Picture picture(int channel, int column) const;
    // An invalid colour stands for the grid's own.
    void setBackground(int channel, int column, const QColor &colour);
    QColor background(int channel, int column) const;
    void setForeground(int channel, int column, const QColor &colour);
    // A cell font of its own; a default QFont() returns the cell to the grid's font.
    void setCellFont(int channel, int column, const QFont &font);
    bool hasCellFont(int channel, int column) const;
    QFont cellFont(int channel, int column) const;

    // The channel number cell: the colour of the channel's play state; invalid = the palette's.
    void setStateColour(int channel, const QColor &colour);
    QColor stateColour(int channel) const;

    // Empties every text in one change; fonts, pictures, bars and colours stay.
    void clearTexts();

signals:
    // A cell's text changed: the column may need a new width.
    void textChanged(int channel, int column, const QString &oldText);
    void allTextsCleared();
    // The channel number cell's colour changed (told apart from header changes, which would
    // make the header measure all its sections again).
    void stateColourChanged(int channel);

private:
    struct Cell
    {
        QString text;
        QColor back;
        QColor fore;
        QFont font;
        bool ownFont = false;
        Picture picture = Picture::None;
        int flood = 0;
    };
    static bool valid(int channel, int column);
    Cell *cell(int channel, int column);
    const Cell *cell(int channel, int column) const;
    void changed(int channel, int column);

    std::array<std::array<Cell, kOverviewColumns>, overview::kRows> m_cells{};
    std::array<QColor, overview::kRows> m_state{};
};
