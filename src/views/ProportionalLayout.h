#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

// Keeps a window's controls where its design put them, whatever size the window is given: each
// control keeps its design rectangle (twips, in its parent's coordinates) and its design font
// size, and every relayout scales place, size and font by the window's size over the design
// area. UI thread only.
class ProportionalLayout
{
public:
    // Called for each control before it is placed, with the font size it is about to get; a
    // window may change it (a control whose font must not follow the scale).
    using PreResize = std::function<void(QWidget *control, double &fontSize)>;

    ProportionalLayout(QWidget *window, QSize designTwips);

    // A control with its design place; fontPoints 0 leaves its font alone.
    void add(QWidget *control, QRect twips, double fontPoints = 0);
    // A new design font for a control already added (its family and size).
    void setDesignFont(QWidget *control, const QString &family, double points);
    void setPreResize(PreResize hook) { m_preResize = std::move(hook); }

    // Places every control for the window's present size.
    void relayout();
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }
    // A length in twips at the present scale, in pixels.
    int scaledHeight(int twips) const;
    int scaledWidth(int twips) const;

private:
    struct Entry
    {
        QWidget *control;
        QRect twips;
        double fontPoints;
    };

    QWidget *m_window;
    QSize m_design;
    std::vector<Entry> m_entries;
    PreResize m_preResize;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
};
