/*
 * Declares QtUi, the dialog service that shows the desktop's Qt dialogs. Each method parents its
 * dialog to the given owner, and all but message return nothing on cancel.
 */
#pragma once

#include "platform/ui/UiService.h"

namespace ui {

// The real dialogs of the desktop.
class QtUi final : public UiService
{
public:
    // Shows a modal message box and maps the button that closed it back to an Answer.
    Answer message(const Message &message, QWidget *owner) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText, QWidget *owner) override;
    std::optional<QString> passwordBox(const QString &prompt, const QString &title,
                                       QWidget *owner) override;
    std::optional<FileChoice> openFile(const FileDialog &dialog, bool multiple,
                                       QWidget *owner) override;
    std::optional<FileChoice> saveFile(const FileDialog &dialog, QWidget *owner) override;
    std::optional<QString> folder(const QString &title, const QString &start,
                                  QWidget *owner) override;
    std::optional<QFont> font(const QFont &initial, QWidget *owner) override;
    std::optional<QColor> colour(const QColor &initial, QWidget *owner) override;
    // Offers either all pages or the selection; page ranges are turned off.
    std::optional<PrintRange> print(QPrinter &printer, bool selectionOffered,
                                    QWidget *owner) override;
    std::optional<FontAndColour> fontAndColour(const FontAndColour &initial,
                                               QWidget *owner) override;
};

} // namespace ui
