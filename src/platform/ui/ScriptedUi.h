/*
 * A UiService for tests: each override logs what was asked into a public vector, then hands back
 * the front of the matching answer queue. Tests fill the queues before running the code under test
 * and read the logs afterwards. take() gives an empty optional once a queue is used up, which
 * callers see as a cancelled dialog. The constructor installs the object through setService, and
 * the destructor sets the installed service back to nullptr, not to whatever was installed before
 * it.
 */
#pragma once

#include "platform/ui/UiService.h"

#include <QPrinter>

#include <deque>
#include <vector>

namespace ui {

// The test double: records every question and answers from queues the test fills.
// An unanswered message box gets its first button (Ok, Yes, Retry, Abort); an unanswered
// dialog is cancelled. Installs itself for its lifetime.
class ScriptedUi final : public UiService
{
public:
    ScriptedUi() { setService(this); }
    ~ScriptedUi() override { setService(nullptr); }

    // Every box asked, in order, with its default answer as the caller set it.
    std::vector<Message> messages;
    std::vector<QString> prompts;     // input boxes and dialog titles, in order
    std::vector<FileDialog> fileDialogs; // open and save dialogs as asked, in order
    // Each message box pops the front entry; the default by buttons applies only once this is
    // empty. Any Answer can be queued, even one the box has no button for.
    std::deque<Answer> answers;
    // A queued nullopt answers Cancel to that one question, while later entries still answer the
    // questions after it.
    std::deque<std::optional<QString>> inputs;
    std::deque<std::optional<QString>> passwords; // answers to the masked question
    std::deque<std::optional<FileChoice>> files;
    std::deque<std::optional<QString>> folders;
    std::deque<std::optional<QFont>> fonts;
    std::deque<std::optional<QColor>> colours;
    std::deque<std::optional<PrintRange>> printRanges;
    // Used only when a print range is taken; on Cancel the printer keeps the settings the caller
    // gave it.
    QString printFile;                 // an answered print question prints into this PDF
    // One entry per print question, answered or not.
    std::vector<bool> printSelectionOffered;
    std::deque<std::optional<FontAndColour>> fontsAndColours;
    // The initial value of each font-and-colour question, in order.
    std::vector<FontAndColour> fontAndColourShown;

    Answer message(const Message &message, QWidget *) override
    {
        messages.push_back(message);
        if (!answers.empty()) {
            const Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        // For example, an empty queue with RetryCancel gives Retry, and OkCancel falls to the
        // default and gives Ok.
        switch (message.buttons) {
        case Buttons::YesNo:
        case Buttons::YesNoCancel: return Answer::Yes;
        case Buttons::RetryCancel: return Answer::Retry;
        case Buttons::AbortRetryIgnore: return Answer::Abort;
        default: return Answer::Ok;
        }
    }
    std::optional<QString> inputBox(const QString &prompt, const QString &, const QString &,
                                    QWidget *) override
    {
        prompts.push_back(prompt);
        return take(inputs);
    }
    std::optional<QString> passwordBox(const QString &prompt, const QString &, QWidget *) override
    {
        prompts.push_back(prompt);
        return take(passwords);
    }
    std::optional<FileChoice> openFile(const FileDialog &d, bool, QWidget *) override
    {
        prompts.push_back(d.title);
        fileDialogs.push_back(d);
        return take(files);
    }
    std::optional<FileChoice> saveFile(const FileDialog &d, QWidget *) override
    {
        prompts.push_back(d.title);
        fileDialogs.push_back(d);
        return take(files);
    }
    std::optional<QString> folder(const QString &title, const QString &, QWidget *) override
    {
        prompts.push_back(title);
        return take(folders);
    }
    // The font and colour questions leave no trace in the logs; they only consume their queues.
    std::optional<QFont> font(const QFont &, QWidget *) override { return take(fonts); }
    std::optional<QColor> colour(const QColor &, QWidget *) override { return take(colours); }
    std::optional<PrintRange> print(QPrinter &printer, bool selectionOffered, QWidget *) override
    {
        printSelectionOffered.push_back(selectionOffered);
        std::optional<PrintRange> range = take(printRanges);
        // A taken range turns the printer into a PDF writer, so the test can check what was
        // printed in printFile.
        if (range) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printFile);
        }
        return range;
    }
    std::optional<FontAndColour> fontAndColour(const FontAndColour &initial, QWidget *) override
    {
        fontAndColourShown.push_back(initial);
        return take(fontsAndColours);
    }

private:
    // Swaps the front entry out instead of copying it, then pops it, so each queued answer is used
    // once.
    template<typename T>
    static std::optional<T> take(std::deque<std::optional<T>> &queue)
    {
        std::optional<T> v;
        if (!queue.empty()) {
            v.swap(queue.front());
            queue.pop_front();
        }
        return v;
    }
};

} // namespace ui
