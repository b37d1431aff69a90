/*
 * Reads rich text into a QTextDocument in one forward pass of a Reader over the bytes. A brace
 * pushes or pops a GroupState holding the destination, character formatting, alignment and Unicode
 * skip count. Control words change that state or yield characters, and other bytes are characters
 * in Windows-1252. Characters of equal formatting gather in a buffer and go in as one run when the
 * formatting changes, a paragraph ends or the pass finishes. The font and colour tables fill maps
 * that formats look up by number at insertion, so a table read after the text it formats does not
 * apply to that text.
 */
#include "platform/richtext/HexDigit.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/Windows1252.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <vector>

// A script comes from word processors and from whoever sent the file; every size taken from
// the file is bounded so a broken or hostile file cannot make the reader hang or eat memory.

namespace richtext {
namespace {

// Once 128 states are stacked, further groups are only counted in m_tooDeep, and everything inside
// them is passed over until the count is back to zero.
constexpr int kMaxDepth = 128;        // deeper groups are passed over whole
constexpr int kMaxWordLength = 32;    // a longer word is read to its end and ignored
// Ten digits, at most 9999999999, fit a long long before controlWord clamps the value to the int
// range.
constexpr int kMaxParamDigits = 10;   // further digits are read and ignored
constexpr int kMaxFonts = 1024;
constexpr int kMaxFontName = 256;
constexpr int kMaxColours = 1024;
constexpr int kMaxUnicodeSkip = 16;
// 24 half-points is 12 points; used when \fs is missing, zero or negative.
constexpr int kDefaultHalfPoints = 24;
// 3276 half-points is 1638 points, the largest size \fs can set.
constexpr int kMaxHalfPoints = 3276;

// Text is inserted, FontTable gathers font names, ColourTable gathers colour components, and Skip
// drops everything; it is group state, so a closing brace restores the outer destination.
enum class Destination { Text, FontTable, ColourTable, Skip };

// Formatting of a run; equality decides whether buffered text can grow or must be inserted first.
struct CharState
{
    int font = -1;
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Index into m_colours; an entry left invalid, as the empty first entry of a usual colour
    // table is, sets no colour.
    int colour = 0;

    bool operator==(const CharState &) const = default;
};

// Saved on each '{' and restored on its '}', so anything a group sets ends with it.
struct GroupState
{
    Destination destination = Destination::Text;
    CharState chars;
    Qt::Alignment alignment = Qt::AlignLeft;
    int unicodeSkip = 1;
};

// Destinations whose text is not part of the script.
constexpr std::array<std::string_view, 34> kSkippedDestinations = {
    "annotation", "atnauthor",  "atnid",     "author",       "bkmkend",    "bkmkstart",
    "colorschememapping",       "comment",   "datastore",    "fldinst",    "footer",
    "footerf",    "footerl",    "footerr",   "footnote",     "generator",  "header",
    "headerf",    "headerl",    "headerr",   "info",         "latentstyles", "listtable",
    "listoverridetable",        "listtext",  "nonshppict",   "object",     "pict",
    "pntext",     "rsidtbl",    "stylesheet", "themedata",   "xe",         "xmlnstbl"};

struct Symbol
{
    std::string_view word;
    char16_t character;
};

// Looked up last in apply, only after every other known word has failed to match.
constexpr std::array<Symbol, 9> kSymbols = {{{"emdash", 0x2014},
                                             {"endash", 0x2013},
                                             {"lquote", 0x2018},
                                             {"rquote", 0x2019},
                                             {"ldblquote", 0x201C},
                                             {"rdblquote", 0x201D},
                                             {"bullet", 0x2022},
                                             {"emspace", 0x2003},
                                             {"enspace", 0x2002}}};

// ASCII only; a byte above 0x7F reads as a negative char and matches neither test.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Pairs of surrogates stay; a lone one would be a broken character, it becomes U+FFFD.
QString withoutLoneSurrogates(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(c);
            out.append(text[++i]);
        } else if (c.isSurrogate()) {
            out.append(QChar::ReplacementCharacter);
        } else {
            out.append(c);
        }
    }
    return out;
}

class Reader
{
public:
    // m_p and m_end point into bytes, which must outlive the Reader.
    Reader(const QByteArray &bytes, QTextDocument &document)
        : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_cursor(&document)
    {
    }

    void run()
    {
        // One edit for the whole file: outside an edit every insertion lays out its paragraph
        // again to place the cursor, and a script of soft line breaks is one long paragraph.
        m_cursor.beginEditBlock();
        // m_finished stops the pass at the brace closing the outermost group, so any bytes after
        // it are ignored.
        while (m_p < m_end && !m_finished) {
            const char c = *m_p++;
            switch (c) {
            case '{': openGroup(); break;
            case '}': closeGroup(); break;
            case '\\': controlWord(); break;
            // Raw line ends in the file are layout only; a paragraph comes from \par or from a
            // backslash before a line end.
            case '\r':
            case '\n': break;
            default:
                if (skipFallback())
                    break;
                // ';' ends a table entry only inside a table; anywhere else it is text.
                if (c == ';' && tableSeparator())
                    break;
                // Bytes below 0x20 show nothing, and bytes from 0x80 are mapped through the code
                // page.
                if (static_cast<unsigned char>(c) >= 0x20)
                    character(windows1252Char(static_cast<unsigned char>(c)));
                break;
            }
        }
        // A trailing \par left m_pendingBreak set with its block already formatted, so no empty
        // block is added after it.
        flushText();
        // The last paragraph mark of the file is the document's own end.
        if (!m_pendingBreak)
            m_cursor.setBlockFormat(blockFormat());
        m_cursor.endEditBlock();
    }

private:
    // ---- Groups

    void openGroup()
    {
        m_fallbackToSkip = 0;
        // Once the limit is hit, inner groups are also counted, so their closing braces are
        // counted off before the stack is touched again.
        if (m_tooDeep > 0 || m_stack.size() >= std::size_t(kMaxDepth)) {
            ++m_tooDeep;
            return;
        }
        m_stack.push_back(m_state);
    }

    void closeGroup()
    {
        m_fallbackToSkip = 0;
        // This brace closes a group that was never pushed.
        if (m_tooDeep > 0) {
            --m_tooDeep;
            return;
        }
        // The last font entry may reach its brace without a ';'.
        if (m_state.destination == Destination::FontTable)
            commitFont();
        // An empty stack means this brace closes the group whose opening brace read() stripped.
        if (m_stack.empty()) {
            m_finished = true;   // the outermost group closed: the document ends here
            return;
        }
        m_state = m_stack.back();
        m_stack.pop_back();
    }

    bool skipping() const
    {
        return m_tooDeep > 0 || m_state.destination == Destination::Skip;
    }

    // ---- Control words and symbols

    void controlWord()
    {
        if (m_p >= m_end)
            return;
        // A non-letter after the backslash is a control symbol, such as \' \{ \~ or \*.
        if (!isLetter(*m_p)) {
            controlSymbol(*m_p++);
            return;
        }
        const char *start = m_p;
        while (m_p < m_end && isLetter(*m_p))
            ++m_p;
        const std::string_view word(start, std::size_t(m_p - start));
        // A longer word still has its parameter consumed but is never applied.
        const bool known = word.size() <= std::size_t(kMaxWordLength);

        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        if (m_p + 1 < m_end && *m_p == '-' && isDigit(m_p[1])) {
            negative = true;
            ++m_p;
        }
        int digits = 0;
        while (m_p < m_end && isDigit(*m_p)) {
            if (digits++ < kMaxParamDigits)
                param = param * 10 + (*m_p - '0');
            ++m_p;
            hasParam = true;
        }
        // One space ends the word and belongs to it, not to the text.
        if (m_p < m_end && *m_p == ' ')
            ++m_p;
        // For example, "\fs99999999999" keeps its first ten digits, 9999999999, and clamps that to
        // 2147483647.
        param = std::clamp(negative ? -param : param, -2147483648LL, 2147483647LL);
        // Handled before fallback and skipping, so raw bytes are never read as braces or words;
        // "\bin5" passes five bytes, and a count past the end stops at the end.
        if (word == "bin") {
            // Raw bytes follow; they are never text, whatever the destination.
            const long long left = m_end - m_p;
            m_p += std::clamp(param, 0LL, left);
            return;
        }
        if (skipFallback())
            return;
        if (known)
            apply(word, hasParam, int(param));
    }

    void controlSymbol(char c)
    {
        // Up to two hex digits are read: one digit gives its value, and none gives 0, which
        // character() drops.
        if (c == '\'') {
            int value = 0;
            for (int i = 0; i < 2 && m_p < m_end && hexDigitValue(*m_p) >= 0; ++i)
                value = value * 16 + hexDigitValue(*m_p++);
            if (skipFallback())
                return;
            character(windows1252Char(static_cast<unsigned char>(value)));
            return;
        }
        if (skipFallback())
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}': character(char16_t(c)); break;
        case '~': character(0x00A0); break;
        case '_': character(0x2011); break;
        // The destination is group state, so the rest of the group is passed over until its brace;
        // a following \fonttbl or \colortbl in that group still sets its own destination.
        case '*': m_state.destination = Destination::Skip; break;
        case '\r':
        // A backslash before a line end is a paragraph mark, like \par.
        case '\n': paragraph(); break;
        default: break;   // "\-" optional hyphen and the rest show nothing
        }
    }

    void apply(std::string_view word, bool hasParam, int param)
    {
        CharState &chars = m_state.chars;
        // "\b" and "\b1" turn bold on, "\b0" turns it off.
        const bool on = !hasParam || param != 0;
        if (word == "fonttbl") {
            m_state.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            m_state.destination = Destination::ColourTable;
        } else if (std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), word) !=
                   kSkippedDestinations.end()) {
            m_state.destination = Destination::Skip;
        } else if (m_state.destination == Destination::FontTable) {
            if (word == "f") {
                // The name gathered so far belongs to the previous number.
                commitFont();
                m_fontNumber = param;
            }
        } else if (m_state.destination == Destination::ColourTable) {
            // A component missing from an entry counts as 0 when the ';' stores it.
            const int value = std::clamp(param, 0, 255);
            if (word == "red")
                m_red = value;
            else if (word == "green")
                m_green = value;
            else if (word == "blue")
                m_blue = value;
        } else if (word == "par" || word == "sect" || word == "row") {
            // Rows and sections end a paragraph, and cells become tabs, so a table reads as
            // tab-separated lines.
            paragraph();
        } else if (word == "line") {
            character(QChar::LineSeparator);
        } else if (word == "tab" || word == "cell") {
            character(u'\t');
        } else if (word == "u") {
            const int unit = param < 0 ? param + 65536 : param;
            character(char16_t(std::clamp(unit, 0, 65535)));
            // The next unicodeSkip characters or control words are the fallback and are dropped by
            // skipFallback.
            m_fallbackToSkip = m_state.unicodeSkip;
        } else if (word == "uc") {
            m_state.unicodeSkip = std::clamp(param, 0, kMaxUnicodeSkip);
        } else if (word == "deff") {
            m_defaultFont = param;
            chars.font = param;
        } else if (word == "plain") {
            // \plain clears everything but keeps the \deff font instead of no font.
            chars = CharState{};
            chars.font = m_defaultFont;
        } else if (word == "f") {
            chars.font = param;
        } else if (word == "fs") {
            // "\fs48" is 24 points.
            chars.halfPoints = param > 0 ? std::min(param, kMaxHalfPoints) : kDefaultHalfPoints;
        } else if (word == "b") {
            chars.bold = on;
        } else if (word == "i") {
            chars.italic = on;
        } else if (word == "ul") {
            chars.underline = on;
        } else if (word == "ulnone") {
            chars.underline = false;
        } else if (word == "cf") {
            // Not checked here; charFormat ignores an index outside the table.
            chars.colour = param;
        } else if (word == "pard") {
            // Alignment is the only paragraph property read, and a paragraph takes the alignment
            // in force at its mark.
            m_state.alignment = Qt::AlignLeft;
        } else if (word == "ql") {
            m_state.alignment = Qt::AlignLeft;
        } else if (word == "qc") {
            m_state.alignment = Qt::AlignHCenter;
        } else if (word == "qr") {
            m_state.alignment = Qt::AlignRight;
        } else if (word == "qj") {
            m_state.alignment = Qt::AlignJustify;
        } else {
            // A word matching no symbol is ignored.
            for (const Symbol &s : kSymbols) {
                if (s.word == word)
                    character(s.character);
            }
        }
    }

    // After "\uN" the next characters are the fallback for readers without Unicode.
    bool skipFallback()
    {
        // Counts down one per character or control word; true means the caller drops the current
        // one.
        if (m_fallbackToSkip <= 0)
            return false;
        --m_fallbackToSkip;
        return true;
    }

    // ---- Tables

    bool tableSeparator()
    {
        // In a skipped group ';' is no separator, and character() drops it as well.
        if (skipping())
            return false;
        if (m_state.destination == Destination::FontTable) {
            commitFont();
            return true;
        }
        if (m_state.destination == Destination::ColourTable) {
            // At most 1024 colours are kept; past that, each ';' still resets the components.
            if (m_colours.size() < std::size_t(kMaxColours)) {
                // An entry with no component, as in the leading ';' of "{\colortbl ;\red255...}",
                // is an invalid colour that sets none; "\red255;" alone is red with green and blue
                // 0.
                m_colours.push_back(m_red < 0 && m_green < 0 && m_blue < 0
                                        ? QColor()
                                        : QColor(std::max(m_red, 0), std::max(m_green, 0),
                                                 std::max(m_blue, 0)));
            }
            m_red = m_green = m_blue = -1;
            return true;
        }
        return false;
    }

    void commitFont()
    {
        const QString name = m_fontName.trimmed();
        // Without a name or an \f number nothing is stored; once 1024 numbers are stored, only an
        // existing number can be renamed, and a repeated number takes the later name.
        if (!name.isEmpty() && m_fontNumber >= 0 &&
            (m_fonts.size() < std::size_t(kMaxFonts) || m_fonts.count(m_fontNumber)))
            m_fonts[m_fontNumber] = name;
        m_fontName.clear();
    }

    // ---- Text

    void character(char16_t c)
    {
        if (skipping())
            return;
        // Control characters and a stand-in for an object we do not have show nothing.
        if ((c < 0x20 && c != u'\t') || c == QChar::ObjectReplacementCharacter)
            return;
        // A font name keeps at most 256 characters.
        if (m_state.destination == Destination::FontTable) {
            if (m_fontName.size() < kMaxFontName)
                m_fontName.append(QChar(c));
            return;
        }
        if (m_state.destination != Destination::Text)
            return;
        // The first character after a paragraph mark opens the new block, so a mark at the end of
        // the file adds no empty block.
        if (m_pendingBreak) {
            flushText();
            m_cursor.insertBlock(blockFormat(), charFormat(m_state.chars));
            m_pendingBreak = false;
        }
        // A change of formatting inserts the buffered run first, so each inserted run has one
        // format.
        if (!m_text.isEmpty() && !(m_textChars == m_state.chars))
            flushText();
        m_textChars = m_state.chars;
        m_text.append(QChar(c));
    }

    void paragraph()
    {
        if (skipping() || m_state.destination != Destination::Text)
            return;
        flushText();
        // Consecutive marks each open a block before this one formats it, so "\par\par" gives an
        // empty line.
        if (m_pendingBreak)
            m_cursor.insertBlock(blockFormat(), charFormat(m_state.chars));
        // The ending paragraph takes the alignment and formatting in force at its mark; the char
        // format keeps the size of an empty line.
        m_cursor.setBlockFormat(blockFormat());
        m_cursor.setBlockCharFormat(charFormat(m_state.chars));
        m_pendingBreak = true;
    }

    void flushText()
    {
        if (m_text.isEmpty())
            return;
        m_cursor.insertText(withoutLoneSurrogates(m_text), charFormat(m_textChars));
        m_text.clear();
    }

    QTextBlockFormat blockFormat() const
    {
        QTextBlockFormat format;
        format.setAlignment(m_state.alignment);
        return format;
    }

    QTextCharFormat charFormat(const CharState &chars) const
    {
        QTextCharFormat format;
        // An unknown font number sets no family, leaving the document's default.
        if (const auto font = m_fonts.find(chars.font); font != m_fonts.end())
            format.setFontFamilies(QStringList{font->second});
        format.setFontPointSize(chars.halfPoints / 2.0);
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontUnderline(chars.underline);
        // A negative or out-of-range index, or an invalid entry, sets no foreground.
        if (chars.colour >= 0 && std::size_t(chars.colour) < m_colours.size() &&
            m_colours[std::size_t(chars.colour)].isValid())
            format.setForeground(m_colours[std::size_t(chars.colour)]);
        return format;
    }

    const char *m_p;
    const char *m_end;
    QTextCursor m_cursor;
    bool m_finished = false;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    // Number of open groups beyond kMaxDepth; they have no stacked state.
    int m_tooDeep = 0;
    int m_fallbackToSkip = 0;

    std::map<int, QString> m_fonts;
    int m_defaultFont = -1;
    // Number of the font entry whose name is being read; -1 until an \f is seen.
    int m_fontNumber = -1;
    QString m_fontName;
    std::vector<QColor> m_colours;
    // -1 means the component was not given in the current colour entry.
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;

    QString m_text;               // characters not yet inserted, all in m_textChars
    CharState m_textChars;
    bool m_pendingBreak = false;  // a paragraph ended; the next one starts with its text
};

// Leading spaces, tabs and line ends are allowed; then "{\rtf" must follow exactly, in that case,
// so " \r\n{\rtf1" passes.
bool startsAsRichText(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' ||
                                bytes[i] == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

} // namespace

bool read(const QByteArray &bytes, QTextDocument &document, QString *error)
{
    const bool undo = document.isUndoRedoEnabled();
    // With undo off, the clear and the insertions leave no history; the caller's setting is
    // restored before returning.
    document.setUndoRedoEnabled(false);
    document.clear();
    const bool ok = startsAsRichText(bytes);
    if (ok) {
        // The file's outermost group is read as the document's own level.
        const QByteArray body = bytes.mid(bytes.indexOf('{') + 1);
        Reader reader(body, document);
        reader.run();
    } else if (error) {
        *error = QStringLiteral("The file is not in Rich Text Format.");
    }
    document.setUndoRedoEnabled(undo);
    return ok;
}

} // namespace richtext
