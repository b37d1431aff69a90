#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QObject;
class QWidget;

// The caption tables of tests/fixtures/language/*.tsv: window, control, property, English,
// German, one row a line after the header. Property is empty for a caption, "title",
// "item N", "header N" or "tooltip"; a control "name(a..b)" stands for name_a ... name_b,
// "name(i)" for name_i.
struct CaptionRow
{
    QString where;   // file and line, for the failure message
    QString window;
    QString control;
    QString property;
    QString english;
    QString german;
};

std::vector<CaptionRow> captionRows();
// "name(a..b)" or "name(i)" as the object names of its members; any other name as itself.
QStringList memberNames(const QString &control);
// A top-level window by its object name; nullptr when there is none.
QWidget *windowNamed(const QString &name);
// The control of the window (the window itself when the name is its own).
QObject *controlOf(QWidget *window, const QString &name);
// What the control shows for the property; a null string when it has no such text.
QString shownText(QObject *control, const QString &property);
