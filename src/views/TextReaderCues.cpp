#include "views/TextReader.h"

#include "audio/ChannelCommands.h"
#include "audio/ChannelControls.h"
#include "audio/LMAEngine.h"
#include "core/InputCodes.h"
#include "core/ProgramState.h"
#include "core/seams/MainWindowSeam.h"
#include "presets/PresetListCommands.h"
#include "presets/SceneMemory.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextEdit>

// The cue side of the script reader: play buttons for channels 1 to 8, the preset list, the
// markers written into the script, and the keys that run the show from here.

namespace {

constexpr int kKeyEscape = 27;
constexpr int kKeyF1 = 112;
constexpr int kRightButton = 2;

// Bold red, not italic, replacing the selection; the format is returned for what follows.
QTextCharFormat insertMarker(QTextEdit *rtb, const QString &text)
{
    QTextCharFormat marker = rtb->currentCharFormat();
    marker.setFontWeight(QFont::Bold);
    marker.setFontItalic(false);
    marker.setForeground(QColor(255, 0, 0));
    QTextCursor cursor = rtb->textCursor();
    cursor.insertText(text, marker);
    rtb->setTextCursor(cursor);
    return marker;
}

} // namespace

bool TextReader::keyEvent(QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    const int code = windowsKeyCode(key->key(), key->modifiers());
    const bool press = event->type() == QEvent::KeyPress;
    if (code >= kKeyF1 && code < kKeyF1 + 8) {
        // A held key plays once; its release comes with the last repeat.
        if (!key->isAutoRepeat()) {
            MainWindowSeam &main = seams().mainWindow();
            const int shift = shiftNumber(key->modifiers());
            press ? main.Form_KeyDown(code, shift) : main.Form_KeyUp(code, shift);
        }
        return true;
    }
    if (code == kKeyEscape) {
        if (press) {
            for (int c = 0; c < kChannelCount; ++c)
                stopChannelImmediate(c);
        }
        return true;
    }
    return false;
}

void TextReader::playPressed(int channel, int button)
{
    if (button != kRightButton) {
        pressChannel(channel);
        channelControls().selectChannel(channel);
        return;
    }
    stopChannelByOperator(channel, StopFlavour::KeepFade);
}

void TextReader::playReleased(int channel)
{
    releaseChannel(channel);
}

bool TextReader::presetListPressed(QMouseEvent *event)
{
    if (buttonNumber(event->button()) == kRightButton)
        return true;
    // A press beside the rows recalls the selected preset; during a recall the pick waits for
    // its end, and the list keeps showing the recall's preset meanwhile.
    const int row = m_presets->indexAt(event->position().toPoint()).row();
    pickPreset(row >= 0 ? row : sceneMemory().lbx_SceneMemory.ListIndex,
               kPickWithoutAutostart | kPickWithoutStore);
    return true;
}

void TextReader::btnSaveLine_Click()
{
    const int preset = m_presets->currentRow();
    SceneMemoryState &memory = sceneMemory();
    if (preset < 0 || preset >= int(memory.SceneMemory.size()) || m_rtb->document()->isEmpty())
        return;
    memory.SceneMemory[std::size_t(preset)].TextPosition =
        std::int32_t(m_rtb->textCursor().selectionStart());
}

void TextReader::openMarkerMenu(const QPoint &globalPos)
{
    for (int i = 0; i < int(m_markerSounds.size()); ++i)
        m_markerSounds[i]->setText(QStringLiteral("F%1: %2").arg(i + 1).arg(m_soundNames[i]->text()));
    m_markerMenu->popup(globalPos);
}

void TextReader::insertSoundMarker(int channel)
{
    insertMarker(m_rtb,
                 QStringLiteral("F%1: %2").arg(channel + 1).arg(m_soundNames[channel]->text()));
    // What is typed next is the operator's own text again.
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    plain.setForeground(QColor(Qt::black));
    m_rtb->mergeCurrentCharFormat(plain);
}

void TextReader::insertCommandMarker()
{
    // The command typed behind the marker carries its format: it is part of the cue.
    m_rtb->setCurrentCharFormat(insertMarker(m_rtb, QStringLiteral("CMD: ")));
}
