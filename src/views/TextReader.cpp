/*
 * Builds the script reader window: a rich-text box filling the right, a preset list and eight play
 * buttons with their sound names on the left, a toolbar built from a fixed table, and a
 * right-click menu of markers. The constructor builds the widgets first, then sets texts, the
 * typing format and the preset list, and last installs this window as event filter on every child.
 * From then on, key presses and mouse presses anywhere in the window pass through eventFilter,
 * which sends them to the cue handlers or keeps them from their widgets. Closing only hides the
 * window, so text and caret remain for the next showReader.
 */
#include "views/TextReader.h"
#include "views/TextReaderParts.h"

#include "core/Helpers.h"
#include "core/InputCodes.h"
#include "core/PlayButtonLook.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "presets/PresetListWidget.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The text box takes only plain text from the clipboard and from drops: a script keeps its
// own formats, whatever another program put on the clipboard.
class ScriptEdit final : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        // Only data that carries text can be pasted or dropped; data with no text form is refused.
        return source->hasText();
    }
    void insertFromMimeData(const QMimeData *source) override
    {
        // Inserted as plain text, so it takes the format at the caret and none from the source.
        if (source->hasText())
            insertPlainText(source->text());
    }
};

} // namespace

const std::array<ToolbarEntry, 27> &toolbarEntries()
{
    // Indices run 1 to 27 in order and double as slots in m_buttons; a null key marks a separator.
    // The tips are only marked here and are translated in applyLanguage in the "TextReader"
    // context.
    static const std::array<ToolbarEntry, 27> entries = {{
        {1, "New", QT_TRANSLATE_NOOP("TextReader", "Create new file")},
        {2, "Open", QT_TRANSLATE_NOOP("TextReader", "Open file")},
        {3, "Save", QT_TRANSLATE_NOOP("TextReader", "Save file")},
        {4, "Save as", QT_TRANSLATE_NOOP("TextReader", "Save file as ...")},
        {5, "Close", QT_TRANSLATE_NOOP("TextReader", "Close file")},
        {6, nullptr, nullptr},
        {7, "Print", QT_TRANSLATE_NOOP("TextReader", "Print Text")},
        {8, nullptr, nullptr},
        {9, "Undo", QT_TRANSLATE_NOOP("TextReader", "Undo")},
        {10, "Cut", QT_TRANSLATE_NOOP("TextReader", "Cut range")},
        {11, "Copy", QT_TRANSLATE_NOOP("TextReader", "Copy range")},
        {12, "Paste", QT_TRANSLATE_NOOP("TextReader", "Paste range")},
        {13, "Delete", QT_TRANSLATE_NOOP("TextReader", "Delete range")},
        {14, nullptr, nullptr},
        {15, "Find", QT_TRANSLATE_NOOP("TextReader", "Find text")},
        {16, nullptr, nullptr},
        {17, "Font", QT_TRANSLATE_NOOP("TextReader", "Change Font")},
        {18, nullptr, nullptr},
        {19, "Bold", QT_TRANSLATE_NOOP("TextReader", "Text bold")},
        {20, "Italic", QT_TRANSLATE_NOOP("TextReader", "Text italic")},
        {21, "Underline", QT_TRANSLATE_NOOP("TextReader", "Text underlined")},
        {22, nullptr, nullptr},
        {23, "LeftAlign", QT_TRANSLATE_NOOP("TextReader", "Text left aligned")},
        {24, "CenterAlign", QT_TRANSLATE_NOOP("TextReader", "Text centred")},
        {25, "RightAlign", QT_TRANSLATE_NOOP("TextReader", "Text right aligned")},
        {26, nullptr, nullptr},
        {27, "Exit", QT_TRANSLATE_NOOP("TextReader", "Close Text Reader")},
    }};
    return entries;
}

TextReader::TextReader()
{
    setObjectName(QStringLiteral("TextReader"));
    // Together with closeEvent this keeps the one window alive until the program ends.
    setAttribute(Qt::WA_DeleteOnClose, false);
    build();
    retranslateUi();
    applyLanguage();
    // Needs m_rtb, so it must follow build.
    resetTypingFormat();
    presetListChanged();
    const QColor stopped = settingsStore().colour(SettingKey::ButtonColorStopNew);
    // Every one of the eight buttons starts in the stopped colour.
    for (int c = 0; c < int(m_play.size()); ++c)
        paintPlayButton(c, stopped);
    // The window sees every key before the control that has the focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // The mouse presses that eventFilter compares against these viewports arrive there, not at the
    // scroll areas themselves.
    m_rtb->viewport()->installEventFilter(this);
    m_presets->viewport()->installEventFilter(this);
    resize(731, 564);
}

TextReader::~TextReader() = default;

void TextReader::build()
{
    m_rtb = new ScriptEdit(this);
    m_rtb->setObjectName(QStringLiteral("RTB"));
    // No built-in menu: a right-click in the text opens the marker menu through eventFilter
    // instead.
    m_rtb->setContextMenuPolicy(Qt::NoContextMenu);
    // ShowFormat runs on every caret or selection move, so the toolbar follows the text under the
    // caret.
    connect(m_rtb, &QTextEdit::cursorPositionChanged, this, &TextReader::ShowFormat);
    connect(m_rtb, &QTextEdit::selectionChanged, this, &TextReader::ShowFormat);

    auto *left = new QVBoxLayout;
    left->addWidget(buildPresetFrame());
    left->addWidget(buildSoundsFrame());
    left->addStretch(1);

    // Layouts keep the text filling the window as it is resized.
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    // Stretch 1 gives the text all spare width; the two frames on the left have fixed widths of
    // 191.
    body->addWidget(m_rtb, 1);

    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(4, 0, 4, 4);
    top->addWidget(buildToolbar());
    top->addLayout(body, 1);

    m_markerMenu = new QMenu(this);
    m_markerMenu->setObjectName(QStringLiteral("menu_sounds"));
    m_markerInfo = m_markerMenu->addAction(QString());
    m_markerInfo->setObjectName(QStringLiteral("menu_info"));
    m_markerInfo->setEnabled(false);
    // Each action captures its channel index; its text is filled in by openMarkerMenu just before
    // the menu pops up.
    for (int i = 0; i < int(m_markerSounds.size()); ++i) {
        m_markerSounds[i] = m_markerMenu->addAction(QString());
        m_markerSounds[i]->setObjectName(QStringLiteral("menu_sound_%1").arg(i));
        connect(m_markerSounds[i], &QAction::triggered, this, [this, i] { insertSoundMarker(i); });
    }
    m_markerMenu->addSeparator()->setObjectName(QStringLiteral("menu_line1"));
    QAction *command = m_markerMenu->addAction(QStringLiteral("CMD: ..."));
    command->setObjectName(QStringLiteral("menu_cmd"));
    connect(command, &QAction::triggered, this, &TextReader::insertCommandMarker);
}

QWidget *TextReader::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    // Pictures, their words in the tool tips, which follow the language.
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // 28 slots so that indices 1 to 27 address m_buttons directly; slot 0 stays null.
    m_buttons.assign(28, nullptr);
    for (const ToolbarEntry &e : toolbarEntries()) {
        // Separators are stored too, so every index from 1 to 27 holds an action; they get no icon
        // and no handler.
        QAction *a = e.key ? m_toolbar->addAction(QString::fromUtf8(e.key))
                           : m_toolbar->addSeparator();
        a->setObjectName(e.key ? QString::fromUtf8(e.key)
                               : QStringLiteral("Toolbar1_%1").arg(e.index));
        a->setProperty("index", e.index);
        m_buttons[std::size_t(e.index)] = a;
        if (!e.key)
            continue;
        a->setIcon(toolbarIcon(e.key));
        // Bold, italic, underline and the three alignments can show an on or off state; the other
        // actions are plain commands.
        if ((e.index >= 19 && e.index <= 21) || (e.index >= 23 && e.index <= 25))
            a->setCheckable(true);
        const int index = e.index;
        connect(a, &QAction::triggered, this, [this, index] { toolbarClicked(index); });
    }
    // Save, index 3, starts disabled.
    m_buttons[3]->setEnabled(false);
    // Without tracking, moves with no button held would not reach eventFilter, which refreshes the
    // format on them.
    m_toolbar->setMouseTracking(true);
    return m_toolbar;
}

QWidget *TextReader::buildPresetFrame()
{
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("frmScene"));
    frame->setFixedWidth(191);
    m_presets = new QListWidget(frame);
    m_presets->setObjectName(QStringLiteral("lbx_SceneMemory"));
    m_presets->setFont(QFont(QStringLiteral("MS Sans Serif")));
    // The one preset list is changed by the playlist code only; the window shows it.
    m_presets->setSelectionMode(QAbstractItemView::SingleSelection);
    m_saveLine = new QPushButton(frame);
    m_saveLine->setObjectName(QStringLiteral("btnSaveLine"));
    connect(m_saveLine, &QPushButton::clicked, this, &TextReader::btnSaveLine_Click);
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(m_presets);
    layout->addWidget(m_saveLine);
    return frame;
}

QWidget *TextReader::buildSoundsFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Sounds"), this);
    frame->setObjectName(QStringLiteral("frmSounds"));
    frame->setFixedWidth(191);
    auto *grid = new QGridLayout(frame);
    for (int i = 0; i < int(m_play.size()); ++i) {
        // Channel 0 is labelled "F1". Play buttons never take focus, so the keys keep going to the
        // text.
        m_play[i] = new QPushButton(QStringLiteral("F%1").arg(i + 1), frame);
        m_play[i]->setObjectName(QStringLiteral("cmdPlay_%1").arg(i));
        m_play[i]->setFixedSize(29, 23);
        m_play[i]->setFocusPolicy(Qt::NoFocus);
        m_soundNames[i] = new QLineEdit(frame);
        m_soundNames[i]->setObjectName(QStringLiteral("txtSoundName_%1").arg(i));
        // Read-only and without focus; a press on one is handed back to the text in eventFilter.
        m_soundNames[i]->setReadOnly(true);
        m_soundNames[i]->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(m_play[i], i, 0);
        grid->addWidget(m_soundNames[i], i, 1);
    }
    return frame;
}

QString TextReader::baseTitle() const
{
    return tr("Text Reader");
}

// The title, the preset frame and the save-position button follow every language change.
// The switch sets the plain title, also over a linked script's name: the name shows again
// when a script is next loaded or saved.
void TextReader::retranslateUi()
{
    // Captions are looked up by object name.
    setCaptions(*this, {{"frmScene", tr("Preset Memory")},
                        {"btnSaveLine", tr("Save text position")}});
    setWindowTitle(baseTitle());
}

// The tool tips and the sound-information item follow the language each time the window
// comes up.
void TextReader::applyLanguage()
{
    for (const ToolbarEntry &e : toolbarEntries()) {
        if (e.key)
            m_buttons[std::size_t(e.index)]->setToolTip(tr(e.tip));
    }
    m_markerInfo->setText(tr("Paste sound info..."));
}

void TextReader::showLinked()
{
    // A linked script shows as "Text Reader (name)", with the name taken from the program's shared
    // state.
    setWindowTitle(baseTitle() + QStringLiteral(" (") + globals().TextFileName +
                   QLatin1Char(')'));
}

void TextReader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    // Each activation re-applies the tool tips and gives the caret back to the text.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        applyLanguage();
        m_rtb->setFocus();
    }
}

void TextReader::closeEvent(QCloseEvent *event)
{
    // The close box only hides: text, caret and link wait for the next time.
    event->ignore();
    hide();
}

void TextReader::showReader()
{
    show();
    raise();
    activateWindow();
    m_rtb->setFocus();
}

bool TextReader::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Keys from every filtered child end up here; keyEvent decides whether the widget still
        // gets them.
        return keyEvent(event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The right-click is consumed, so the text box itself never sees it.
        if (watched == m_rtb->viewport() && mouse->button() == Qt::RightButton) {
            openMarkerMenu(mouse->globalPosition().toPoint());
            return true;
        }
        if (watched == m_presets->viewport())
            return presetListPressed(mouse);
        for (int c = 0; c < int(m_play.size()); ++c) {
            if (watched == m_play[c])
                playPressed(c, buttonNumber(mouse->button()));
            // While shown, a press on a name field is consumed and the focus goes back to the
            // text.
            if (watched == m_soundNames[c] && isVisible()) {
                m_rtb->setFocus();
                return true;
            }
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        for (int c = 0; c < int(m_play.size()); ++c) {
            if (watched == m_play[c])
                playReleased(c);
        }
        return false;
    case QEvent::MouseMove:
        // Tracking on the toolbar makes every pointer move over it refresh the shown format.
        if (watched == m_toolbar)
            ShowFormat();
        return false;
    default:
        return false;
    }
}

// ---- What the rest of the program asks

void TextReader::setCaret(long position)
{
    QTextCursor cursor = m_rtb->textCursor();
    // A negative position collapses the selection to its start and does not scroll.
    if (position < 0) {
        cursor.setPosition(cursor.selectionStart());
        m_rtb->setTextCursor(cursor);
        return;
    }
    // A position stored for a longer text finds the end of this one.
    const int end = m_rtb->document()->characterCount() - 1;
    const int at = int(std::min<long>(position, end));
    cursor.setPosition(at);
    if (at < end)
        cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
    m_rtb->setTextCursor(cursor);
    m_rtb->ensureCursorVisible();
}

void TextReader::focusIfVisible()
{
    if (isVisible())
        m_rtb->setFocus();
}

void TextReader::setSoundName(int channel, const QString &text, bool failed)
{
    // Channels outside 0 to 7 are ignored.
    if (channel < 0 || channel >= int(m_soundNames.size()))
        return;
    QLineEdit *field = m_soundNames[channel];
    field->setText(text);
    QPalette palette = field->palette();
    // A failed sound shows its name in red, any other in black.
    palette.setColor(QPalette::Text, failed ? QColor(Qt::red) : QColor(Qt::black));
    field->setPalette(palette);
}

void TextReader::paintPlayButton(int channel, const QColor &colour)
{
    if (channel >= 0 && channel < int(m_play.size()))
        ::paintPlayButton(m_play[channel], colour);
}

QString TextReader::plainText() const
{
    return m_rtb->toPlainText();
}

void TextReader::presetListChanged()
{
    showPresetList(m_presets);
}
