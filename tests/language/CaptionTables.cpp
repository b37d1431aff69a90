/*
 * Reads the language caption tables and finds what a named control on a live window shows, so
 * tests can compare each row's English or German text with the screen. captionRows gathers the
 * rows of every .tsv fixture, and memberNames expands a control range into object names.
 * windowNamed and controlOf locate the window and the control, and shownText reads the text for
 * the row's property.
 */
#include "CaptionTables.h"

#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

std::vector<CaptionRow> captionRows()
{
    std::vector<CaptionRow> rows;
    const QDir dir(fixturePath(QStringLiteral("language")));
    // Files are read in name order, so rows and failures come out in the same order on every run.
    for (const QString &name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)) {
        const QStringList lines = QString::fromUtf8(fileBytes(dir.filePath(name)))
                                      .split(QLatin1Char('\n'));
        // Starts at 1 to skip the header; the line number shown is i + 1, so the first data row is
        // reported as ":2".
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            const QStringList f = lines[i].split(QLatin1Char('\t'));
            const QString where = name + QLatin1Char(':') + QString::number(i + 1);
            // A row with the wrong field count is reported and dropped, which includes a text
            // holding a stray tab.
            if (f.size() != 5) {
                ADD_FAILURE() << where.toStdString() << ": not five fields";
                continue;
            }
            rows.push_back({where, f[0], f[1], f[2], f[3], f[4]});
        }
    }
    return rows;
}

QStringList memberNames(const QString &control)
{
    // The groups are the name, the first index and an optional last index: "opt_language(0..1)"
    // gives opt_language_0 and opt_language_1, "name(3)" gives name_3, and a reversed range such
    // as (5..2) gives no names.
    static const QRegularExpression run(QStringLiteral(R"(^(\w+)\((\d+)(?:\.\.(\d+))?\)$)"));
    const QRegularExpressionMatch m = run.match(control);
    if (!m.hasMatch())
        return {control};
    QStringList names;
    const int first = m.captured(2).toInt();
    const int last = m.captured(3).isEmpty() ? first : m.captured(3).toInt();
    for (int i = first; i <= last; ++i)
        names << m.captured(1) + QLatin1Char('_') + QString::number(i);
    return names;
}

QWidget *windowNamed(const QString &name)
{
    // Only top-level widgets are searched, and the first with the name wins.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

QObject *controlOf(QWidget *window, const QString &name)
{
    // The window is checked first because findChild searches its children, never the object
    // itself.
    if (window->objectName() == name)
        return window;
    return window->findChild<QObject *>(name);
}

QString shownText(QObject *control, const QString &property)
{
    auto *widget = qobject_cast<QWidget *>(control);
    // A non-widget, such as an action, has no tool tip or window title here and gives a null
    // string.
    if (property == QLatin1String("tooltip"))
        return widget ? widget->toolTip() : QString();
    if (property == QLatin1String("title"))
        return widget ? widget->windowTitle() : QString();
    // For "header 2" the kind is "header" and n is 2; a property with no number gives n = 0.
    const QString kind = property.section(QLatin1Char(' '), 0, 0);
    const int n = property.section(QLatin1Char(' '), 1, 1).toInt();
    if (kind == QLatin1String("header")) {
        // A grid without a header bar keeps its header cells in its top row.
        if (auto *grid = qobject_cast<QTableWidget *>(control);
            grid && grid->horizontalHeader()->isHidden())
            return grid->item(0, n) ? grid->item(0, n)->text() : QString();
        auto *view = qobject_cast<QAbstractItemView *>(control);
        return view ? view->model()->headerData(n, Qt::Horizontal).toString() : QString();
    }
    if (kind == QLatin1String("item")) {
        if (auto *combo = qobject_cast<QComboBox *>(control))
            return n < combo->count() ? combo->itemText(n) : QString();
        if (auto *list = qobject_cast<QListWidget *>(control))
            return n < list->count() ? list->item(n)->text() : QString();
        return {};
    }
    // Frames, menus and the settings pages show their caption as their title.
    if (control->metaObject()->indexOfProperty("title") >= 0)
        return control->property("title").toString();
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *action = qobject_cast<QAction *>(control))
        return action->text();
    if (auto *line = qobject_cast<QLineEdit *>(control))
        return line->text();
    return {};
}
