#include "panels/lr2/EA408Display.h"

#include "panels/PanelText.h"
#include "panels/lr2/Lr2MainScreen.h"

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/RemoteFileBrowser.h"
#include "panels/ComQueue.h"

#include <QDir>

namespace lr2 {

using namespace bytes;

EA408DisplayState &EA408Display()
{
    static EA408DisplayState state;
    return state;
}

void resetEA408Display()
{
    EA408Display() = EA408DisplayState();
}

QByteArray at(int x, int y)
{
    // The row is one digit, and whatever follows (a line may begin with a digit) is text.
    return QByteArray(1, kEsc) + 'O' + QByteArray::number(x) + ',' + QByteArray::number(y);
}

QByteArray inverse()
{
    return QByteArray(1, kEsc) + 'I';
}

QByteArray blink()
{
    return QByteArray(1, kEsc) + 'B';
}

QByteArray normal()
{
    return QByteArray(1, kEsc) + 'N';
}

void put(const QByteArray &bytes, int delay)
{
    panels::queueBytes(bytes, delay);
}

QByteArray EA408ConvertToDisplayCharset(const QString &text)
{
    return panels::convertToDisplayCharset(text, panels::Signs::Own);
}

QString EA408FormatFolderName(const QString &path)
{
    const qsizetype last = path.lastIndexOf(QLatin1Char('/'));
    return QString(path.count(QLatin1Char('/')), QLatin1Char(' ')) + path.mid(last + 1);
}

void EA408InitDisplay()
{
    put(QByteArray(1, kEsc) + "C0");
    put(QByteArray(1, kClear));
    put(QByteArray(1, kEsc) + "M1");
    put(normal());
}

void EA408DrawSplash()
{
    const QByteArray inner(kColumns - 2, ' ');
    const QByteArray title = "LUMORA REMOTE LR-2";
    const qsizetype margin = (inner.size() - title.size()) / 2;
    for (int y = 1; y <= kRows; ++y) {
        QByteArray row;
        if (y == 1)
            row = kDoubleTopLeft + QByteArray(kColumns - 2, kDoubleLine) + kDoubleTopRight;
        else if (y == kRows)
            row = kDoubleBottomLeft + QByteArray(kColumns - 2, kDoubleLine) + kDoubleBottomRight;
        else if (y == 4)
            row = kDoubleSide + QByteArray(margin, ' ') + title + QByteArray(margin, ' ')
                  + kDoubleSide;
        else
            row = kDoubleSide + inner + kDoubleSide;
        put(at(1, y));
        put(row);
    }
}

void EA408ShowMessage(const QString &text, int delay)
{
    EA408Display().EA408Screen = kMessageScreen;
    put(QByteArray(1, kClear));
    put(at(1, 4) + text.toLatin1(), delay);
}

void EA408Start(bool portOpen)
{
    // Entries of an earlier session would go out inside the new screen.
    ClearComQueue();
    EA408DisplayState &s = EA408Display();
    s.EA408PressedChannel = 0;
    // The screen, the option table's busy flag and the sound list frame keep theirs.
    s.EA408OptionRow = 1;
    s.EA408OptionColumn = 1;
    s.EA408OptionCursorRow = 1;
    s.EA408OptionCursorX = 3;
    s.EA408SoundListChannel = 1;
    s.EA408SoundListMarkedChannel = 0;
    s.EA408QuickSoundSelect = 0;
    s.EA408QuickMarkRow = 0;
    s.EA408MenuLine = 1;
    s.EA408MenuCursorRow = 3;

    RemoteFileBrowser &browser = remoteFileBrowser();
    browser.setPattern(QStringLiteral("*.lum"));
    const QString &playlistFolder = globals().PlaylistFolder;
    browser.lbxRemoteDir_Change(
        !playlistFolder.isEmpty()
            ? playlistFolder
            : driveRoot(browser.drive().isEmpty() ? QDir::rootPath() : browser.drive()));
    s.EA408BrowserPane = 2;
    if (!portOpen)
        return;

    // The splash stays up for a second while the queue sends it; keys and ticks run
    // meanwhile. A start that comes in during that second draws the panel itself.
    static int starts = 0;
    const int thisStart = ++starts;
    EA408InitDisplay();
    EA408DrawSplash();
    WaitWithEvents(1000);
    if (thisStart != starts || !comModeIs("LR-2"))
        return;
    EA408DrawPresetListFrame(true);
}

} // namespace lr2
