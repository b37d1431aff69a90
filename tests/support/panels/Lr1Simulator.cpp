/*
 * Models the LR-1 panel on the test's side. Simulator receives bytes from a PtyLine, splits them
 * into CR-terminated lines and passes each one to Screen::apply, which checks the command and
 * updates the model of texts, drawn areas and drawing state. State set by earlier lines (font,
 * text mode, draw mode, line width) is attached to later texts and areas, so lines must be applied
 * in arrival order. A rejected line is recorded as an error but is still logged and signalled.
 * Screen's query methods look up texts and areas by exact position or by column strip.
 */
#include "support/panels/Lr1Simulator.h"

#include <QRegularExpression>

#include <algorithm>

namespace lr1sim {

namespace {

// Decimal parameters separated by commas, exactly count of them.
std::optional<QVector<int>> numbers(const QByteArray &text, int count)
{
    // Requires exactly count fields, each made only of decimal digits. "10,20,30,40" with count 4
    // gives those four values; an empty field, a sign or a fifth field gives nothing.
    const QList<QByteArray> parts = text.split(',');
    if (parts.size() != count)
        return std::nullopt;
    QVector<int> values;
    for (const QByteArray &p : parts) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        if (!digits.match(QString::fromLatin1(p)).hasMatch())
            return std::nullopt;
        values << p.toInt();
    }
    return values;
}

bool inside(int x, int y, const Area &a)
{
    // Corners may come in either order, and the bounds are inclusive.
    return x >= std::min(a.x1, a.x2) && x <= std::max(a.x1, a.x2) && y >= std::min(a.y1, a.y2)
           && y <= std::max(a.y1, a.y2);
}

bool controllerKnown(const QByteArray &c)
{
    static const QRegularExpression fontCommand(QStringLiteral("^F[0-9]+,3$"));
    // A font command must end in ",3"; any other controller text is unknown.
    return c == "Y11" || c == "Y12" || c == "Y14" || c == "Z" || c == "P" || c == "M"
           || c == "G" || c == "E" || c == "T" || fontCommand.match(QString::fromLatin1(c)).hasMatch();
}

} // namespace

bool Screen::apply(const QByteArray &line, QString *error)
{
    const auto fail = [&](const char *why) {
        if (error)
            *error = QString::fromLatin1(why) + QStringLiteral(": ") + describe(line);
        return false;
    };
    // Checked before the single-ESC case, which would also match a doubled ESC.
    if (line.startsWith("\x1b\x1b")) {
        const QByteArray c = line.mid(2);
        if (!controllerKnown(c))
            return fail("unknown controller command");
        controllers << c;
        // Z resets contrast to 5, and P and M step it by one without limits.
        if (c == "Z")
            contrast = 5;
        else if (c == "P")
            ++contrast;
        else if (c == "M")
            --contrast;
        else if (c.startsWith('F'))
            font = c.mid(1, c.indexOf(',') - 1).toInt();
        return true;
    }
    if (line.startsWith('\x1b')) {
        const QByteArray c = line.mid(1);
        if (c != "e" && c != "2" && c != "H")
            return fail("unknown exit command");
        exits << c;
        return true;
    }
    // DL wipes texts and areas but keeps the drawing state and the controller and exit logs.
    if (line == "DL") {
        texts.clear();
        areas.clear();
        ++clears;
        return true;
    }
    // Accepted without changing the model.
    if (line == "F65535" || line == "J1" || line == "J0" || line == "R1")
        return true;
    if (line.isEmpty())
        return fail("empty line");
    const char command = line.at(0);
    const QByteArray rest = line.mid(1);
    if (command == 'Z') {
        // The text itself may hold commas, so only the first two commas split off the position:
        // "Z10,20,A,B" puts "A,B" at 10,20.
        const int first = rest.indexOf(',');
        const int second = first < 0 ? -1 : rest.indexOf(',', first + 1);
        if (second < 0)
            return fail("text without position");
        const auto pos = numbers(rest.left(second), 2);
        if (!pos)
            return fail("bad text position");
        // Keyed by position, so a new text at the same place replaces the earlier one. It takes
        // the font and text mode in force now.
        texts[{(*pos)[0], (*pos)[1]}] = {(*pos)[0], (*pos)[1], rest.mid(second + 1), font, textMode};
        return true;
    }
    int count = 0;
    switch (command) {
    case 'G': case 'B': case 'K': case 'E': case 'L': case 'I': count = 4; break;
    case 'N': count = 5; break;
    case 'C': count = 6; break;
    case 'Q': count = 2; break;
    case 'V': case 'M': count = 1; break;
    default: return fail("unknown command");
    }
    const auto v = numbers(rest, count);
    if (!v)
        return fail("bad parameters");
    if (command == 'V') {
        drawMode = (*v)[0];
        return true;
    }
    if (command == 'M') {
        textMode = (*v)[0];
        return true;
    }
    if (command == 'Q') {
        lineWidth = (*v)[0];
        return true;
    }
    // The fifth value is kept only for 'N'. The frame takes the draw mode and line width in force
    // now.
    Area a{command, (*v)[0], (*v)[1], (*v)[2], (*v)[3], drawMode, lineWidth,
           count == 5 ? (*v)[4] : 0};
    // A frame in draw mode 2 removes every frame with these corners and is not recorded itself.
    if (command == 'K' && drawMode == 2) {
        // Erasing a frame drawn there before.
        areas.erase(std::remove_if(areas.begin(), areas.end(), [&](const Area &o) {
            return o.kind == 'K' && o.x1 == a.x1 && o.y1 == a.y1 && o.x2 == a.x2 && o.y2 == a.y2;
        }), areas.end());
        return true;
    }
    // An inversion, and a frame drawn in an inverting mode, undo themselves when drawn again.
    if (command == 'I' || (command == 'K' && (drawMode == 3 || drawMode == 5))) {
        const auto same = std::find_if(areas.begin(), areas.end(), [&](const Area &o) {
            return o.kind == a.kind && o.x1 == a.x1 && o.y1 == a.y1 && o.x2 == a.x2
                   && o.y2 == a.y2;
        });
        // A match removes the earlier area and the new one is not added, so drawing it twice
        // leaves nothing.
        if (same != areas.end()) {
            areas.erase(same);
            return true;
        }
    }
    if (command == 'L') {
        // A cleared area takes the texts that start in it and the fills inside it.
        for (auto it = texts.begin(); it != texts.end();) {
            if (inside(it->x, it->y, a))
                it = texts.erase(it);
            else
                ++it;
        }
        // Only fills and inversions with both corners inside are removed; outlines, lines and
        // frames stay, and the clear itself is then recorded.
        areas.erase(std::remove_if(areas.begin(), areas.end(), [&](const Area &o) {
            return (o.kind == 'E' || o.kind == 'I') && inside(o.x1, o.y1, a) && inside(o.x2, o.y2, a);
        }), areas.end());
    }
    areas << a;
    return true;
}

std::optional<TextItem> Screen::textAt(int x, int y) const
{
    // Finds only a text that starts exactly at x, y.
    const auto it = texts.find({x, y});
    if (it == texts.end())
        return std::nullopt;
    return *it;
}

bool Screen::has(char kind, int x1, int y1, int x2, int y2) const
{
    // Any area of this kind with the same corners, in the same order, counts.
    return std::any_of(areas.begin(), areas.end(), [&](const Area &a) {
        return a.kind == kind && a.x1 == x1 && a.y1 == y1 && a.x2 == x2 && a.y2 == y2;
    });
}

QVector<Area> Screen::within(char kind, int xFrom, int xTo) const
{
    QVector<Area> found;
    for (const Area &a : areas) {
        // Both x values must lie in the strip; y is not checked.
        if (a.kind == kind && std::min(a.x1, a.x2) >= xFrom && std::max(a.x1, a.x2) <= xTo)
            found << a;
    }
    return found;
}

Simulator::Simulator()
{
    connect(&m_line, &PtyLine::received, this, &Simulator::decode);
    connect(&m_line, &PtyLine::failed, this, [this](const QString &why) { errors << why; });
}

void Simulator::decode(const QByteArray &bytes)
{
    bytesReceived += bytes.size();
    // A line split across reads waits in m_partial until its CR arrives.
    m_partial.append(bytes);
    int end;
    while ((end = m_partial.indexOf('\r')) >= 0) {
        const QByteArray line = m_partial.left(end);
        m_partial.remove(0, end + 1);
        QString why;
        if (!screen.apply(line, &why))
            errors << why;
        // Each line is logged and signalled even when apply rejected it.
        lines << line;
        emit lineDecoded(line);
    }
}

void Simulator::pressKey(int key)
{
    // Two bytes: the key's code and the report's end.
    const char report[] = {char(key), 0};
    sendBytes(QByteArray(report, 2));
}

void Simulator::releaseAll()
{
    const char report[] = {char(109), 0};
    sendBytes(QByteArray(report, 2));
}

} // namespace lr1sim
