// The pictures on the script reader's toolbar, drawn here: they look the same on every desktop,
// with or without an icon theme, and need no image files beside the program.

#include "views/TextReaderParts.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cstring>
#include <functional>

namespace {

// Each picture is drawn on a grid of 16 units, at twice the size, so it stays sharp where the
// button shows it larger.
constexpr int kUnits = 16;
// Each picture is drawn in 16-unit coordinates and toolbarIcon scales the painter by this factor,
// so the pixmap is 32 pixels square and a pen width of 1.0 becomes two pixels.
constexpr int kScale = 2;

// Colours shared by the pictures: kInk outlines almost every shape through ink(), and kPaper fills
// pages, labels and the printer's sheets.
const QColor kInk(40, 40, 48);
const QColor kPaper(255, 255, 255);
const QColor kFolder(230, 190, 80);
const QColor kDisk(60, 100, 170);
const QColor kRed(200, 40, 40);
const QColor kBoard(170, 120, 70);
const QColor kCase(150, 150, 160);

// An outline pen in kInk with round caps and joins; the width is in grid units, before scaling.
QPen ink(double width = 1.0)
{
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet with its top right corner cut by fold units and the crease drawn as a polyline; with
// x=3, y=1, w=10, h=14 the cut runs from (10,1) to (13,4).
void page(QPainter &p, double x, double y, double w, double h)
{
    const double fold = 3;
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF({{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h},
                             {x, y + h}}));
    p.drawPolyline(QPolygonF({{x + w - fold, y}, {x + w - fold, y + fold}, {x + w, y + fold}}));
}

// A square disk of side size with a white label on its lower 45% and a grey shutter on its top
// edge; at (2,2) with size 12 the label is 7.2 by 5.4 from (4.4, 8.6).
void disk(QPainter &p, double x, double y, double size)
{
    p.setPen(ink());
    p.setBrush(kDisk);
    p.drawRect(QRectF(x, y, size, size));
    p.setBrush(kPaper);
    p.drawRect(QRectF(x + size * 0.2, y + size * 0.55, size * 0.6, size * 0.45));
    p.setBrush(kCase);
    p.drawRect(QRectF(x + size * 0.3, y, size * 0.4, size * 0.3));
}

// A red X across the square of side size at (x, y); only the pen is set, so the earlier brush
// stays.
void cross(QPainter &p, double x, double y, double size, double width)
{
    p.setPen(QPen(kRed, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x, y), QPointF(x + size, y + size));
    p.drawLine(QPointF(x + size, y), QPointF(x, y + size));
}

// The pixel size is in painter units, so the centred text is drawn at 26 pixels on the scaled
// pixmap.
void letter(QPainter &p, const QString &text, bool bold, bool italic, bool underline)
{
    QFont f(QStringLiteral("Serif"));
    f.setPixelSize(13);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(QRectF(0, 0, kUnits, kUnits), Qt::AlignCenter, text);
}

// Four lines of text, set left, centred or right.
void lines(QPainter &p, Qt::Alignment side)
{
    p.setPen(ink(1.5));
    const double lengths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        const double w = lengths[i];
        // Left lines start at 2, right lines end at 14, and any other alignment centres on 8, so a
        // centred line of 8 runs from 4 to 12.
        const double x = side == Qt::AlignLeft ? 2 : side == Qt::AlignRight ? 14 - w : 8 - w / 2;
        // Rows start at y=3 and are 3.3 units apart, so the fourth is at 12.9.
        const double y = 3 + i * 3.3;
        p.drawLine(QPointF(x, y), QPointF(x + w, y));
    }
}

// A key paired with the function that paints its picture on a painter already scaled to 16 units.
struct Picture
{
    const char *key;
    std::function<void(QPainter &)> draw;
};

const Picture kPictures[] = {
    {"New", [](QPainter &p) { page(p, 3, 1, 10, 14); }},
    {"Open",
     [](QPainter &p) {
         p.setPen(ink());
         p.setBrush(kFolder.darker(115));
         p.drawPolygon(QPolygonF({{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 14}, {1, 14}}));
         p.setBrush(kFolder);
         p.drawPolygon(QPolygonF({{1, 14}, {3.5, 7}, {15.5, 7}, {13.5, 14}}));
     }},
    {"Save", [](QPainter &p) { disk(p, 2, 2, 12); }},
    {"Save as",
     [](QPainter &p) {
         disk(p, 1, 1, 10);
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         for (double x : {8.0, 11.0, 14.0})
             p.drawEllipse(QPointF(x, 14), 1.1, 1.1);
     }},
    {"Close",
     [](QPainter &p) {
         page(p, 2, 1, 10, 14);
         cross(p, 8, 8, 6, 2);
     }},
    {"Print",
     [](QPainter &p) {
         p.setPen(ink());
         p.setBrush(kPaper);
         // Drawn top sheet, body, then bottom sheet, so the bottom sheet covers the body's lower
         // edge.
         p.drawRect(QRectF(4, 1, 8, 5));
         p.setBrush(kCase);
         p.drawRoundedRect(QRectF(1, 6, 14, 6), 1.5, 1.5);
         p.setBrush(kPaper);
         p.drawRect(QRectF(4, 10, 8, 5));
     }},
    {"Undo",
     [](QPainter &p) {
         QPainterPath path;
         path.moveTo(4, 7);
         // The curve starts at (4,7) and bends over to end at (13,12); the filled triangle drawn
         // after it sits at its start as the arrowhead.
         path.cubicTo(8, 3, 15, 5, 13, 12);
         p.setPen(ink(1.6));
         p.setBrush(Qt::NoBrush);
         p.drawPath(path);
         p.setBrush(kInk);
         p.drawPolygon(QPolygonF({{1.5, 9}, {3.5, 3.5}, {7, 8}}));
     }},
    {"Cut",
     [](QPainter &p) {
         p.setPen(ink(1.4));
         p.drawLine(QPointF(5, 10), QPointF(11, 1));
         p.drawLine(QPointF(11, 10), QPointF(5, 1));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QPointF(4, 12.5), 2.5, 2.5);
         p.drawEllipse(QPointF(12, 12.5), 2.5, 2.5);
     }},
    {"Copy",
     [](QPainter &p) {
         page(p, 1, 1, 9, 11);
         page(p, 6, 4, 9, 11);
     }},
    {"Paste",
     [](QPainter &p) {
         p.setPen(ink());
         p.setBrush(kBoard);
         p.drawRoundedRect(QRectF(1, 2, 11, 13), 1, 1);
         p.setBrush(kCase);
         p.drawRect(QRectF(4, 1, 5, 3));
         page(p, 6, 6, 9, 9);
     }},
    {"Delete", [](QPainter &p) { cross(p, 3, 3, 10, 2.5); }},
    {"Find",
     [](QPainter &p) {
         p.setPen(ink(1.6));
         p.setBrush(kPaper);
         p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
         p.setPen(ink(2.6));
         p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
     }},
    {"Font", [](QPainter &p) { letter(p, QStringLiteral("Aa"), false, false, false); }},
    {"Bold", [](QPainter &p) { letter(p, QStringLiteral("B"), true, false, false); }},
    {"Italic", [](QPainter &p) { letter(p, QStringLiteral("I"), false, true, false); }},
    {"Underline", [](QPainter &p) { letter(p, QStringLiteral("U"), false, false, true); }},
    {"LeftAlign", [](QPainter &p) { lines(p, Qt::AlignLeft); }},
    {"CenterAlign", [](QPainter &p) { lines(p, Qt::AlignHCenter); }},
    {"RightAlign", [](QPainter &p) { lines(p, Qt::AlignRight); }},
    {"Exit",
     [](QPainter &p) {
         p.setPen(ink());
         p.setBrush(kBoard);
         p.drawRect(QRectF(2, 1, 7, 14));
         p.setPen(ink(1.8));
         p.drawLine(QPointF(6, 8), QPointF(14, 8));
         p.drawLine(QPointF(11, 5), QPointF(14, 8));
         p.drawLine(QPointF(11, 11), QPointF(14, 8));
     }},
};

} // namespace

// Looks up the key with strcmp, so it must not be null, and paints a new pixmap on each call; a
// key not in kPictures falls through to a null QIcon.
QIcon toolbarIcon(const char *key)
{
    for (const Picture &picture : kPictures) {
        if (std::strcmp(picture.key, key) != 0)
            continue;
        QPixmap pixmap(kUnits * kScale, kUnits * kScale);
        // Transparent first, so only the drawn shapes show on the button.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kScale, kScale);
        picture.draw(painter);
        painter.end();
        return QIcon(pixmap);
    }
    return {};
}
