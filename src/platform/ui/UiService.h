#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace ui {

// Every question the program asks the operator goes through this one service, so tests can
// answer each of them and nothing ever blocks a test on a real dialog.

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Message
{
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    // The button that Enter presses; nothing leaves the box's own choice (its first button).
    std::optional<Answer> defaultAnswer;
};

struct FileDialog
{
    QString title;
    QString folder;        // start folder
    QString fileName;      // proposed name
    QStringList filters;   // "Sounds (*.wav *.mp3)" ...
    int filterIndex = 0;   // index into filters, from 0
    bool confirmOverwrite = true;
};

struct FileChoice
{
    QStringList paths;     // one for open and save, one or more for multi-open
    int filterIndex = 0;
};

// What a print question printed: everything, or only the selected part.
enum class PrintRange { All, Selection };

// A font with its colour, as the font question that also offers colours gives them.
struct FontAndColour
{
    QFont font;
    QColor colour;
};

class UiService
{
public:
    virtual ~UiService() = default;

    virtual Answer message(const Message &message, QWidget *owner = nullptr) = 0;
    // The text typed, or nothing when the operator cancels.
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText, QWidget *owner = nullptr) = 0;
    // The same with the typed characters hidden (a password); nothing on Cancel. The answer
    // is the caller's to keep or forget: the service keeps no copy.
    virtual std::optional<QString> passwordBox(const QString &prompt, const QString &title,
                                               QWidget *owner = nullptr) = 0;
    virtual std::optional<FileChoice> openFile(const FileDialog &dialog, bool multiple,
                                               QWidget *owner = nullptr) = 0;
    virtual std::optional<FileChoice> saveFile(const FileDialog &dialog, QWidget *owner = nullptr) = 0;
    virtual std::optional<QString> folder(const QString &title, const QString &start,
                                          QWidget *owner = nullptr) = 0;
    virtual std::optional<QFont> font(const QFont &initial, QWidget *owner = nullptr) = 0;
    virtual std::optional<QColor> colour(const QColor &initial, QWidget *owner = nullptr) = 0;
    // Sets up the printer (device, pages, or a file); the selection is offered when there is
    // one. Nothing when the operator cancels.
    virtual std::optional<PrintRange> print(QPrinter &printer, bool selectionOffered,
                                            QWidget *owner = nullptr) = 0;
    // Font, size, bold, italic and colour in one question.
    virtual std::optional<FontAndColour> fontAndColour(const FontAndColour &initial,
                                                       QWidget *owner = nullptr) = 0;
};

// The service in force; a real Qt one unless a test installed another.
UiService &service();
// Installs a service (not owned); nullptr returns to the real one.
void setService(UiService *service);
// The real one: the desktop's dialogs, which lumora_platform_widgets registers for every program
// that links it. Not owned.
void setDesktopService(UiService *service);

// Shorthand for the common case of a message box. While notices are held, a box that only
// tells (OK alone) is not shown: it goes to the hold's receiver and waits, answered OK.
Answer message(const QString &text, const QString &title, Icon icon = Icon::None,
               Buttons buttons = Buttons::Ok, QWidget *owner = nullptr);

// Holds the boxes that only tell until releaseNotices(); a question is still asked, for it
// needs its answer. `held` sees each held box as it comes. Holds do not nest: a second hold
// keeps the first one's receiver and list. UI thread only.
void holdNotices(std::function<void(const Message &)> held);
// Ends the hold and hands over what it held, in order.
std::vector<Message> releaseNotices();

} // namespace ui
