/*
 * Provides the dialog service with the standard Qt dialogs and registers that service when the
 * program loads. Small converters translate the service's icon, button and answer values to
 * QMessageBox values and back. A shared helper builds a file dialog from a FileDialog description,
 * and another runs it and frees it. Each dialog method returns nothing when the user cancels,
 * except message, which always returns an Answer. Registration happens in the initializer of an
 * exported global: it installs a function-local static QtUi as the desktop service.
 */
#include "platform/ui/QtUi.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace ui {

namespace {

QMessageBox::Icon toQt(Icon icon)
{
    // Icon::None breaks out of the switch, and so does any value outside the enum; both end at
    // NoIcon.
    switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    // A value not matched by any case gives a box with only Ok.
    return QMessageBox::Ok;
}

QMessageBox::StandardButton toQt(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Ignore: return QMessageBox::Ignore;
    }
    // An Answer value not matched by any case becomes NoButton.
    return QMessageBox::NoButton;
}

// Ok, and every value not listed, map to Answer::Ok.
Answer fromQt(int button)
{
    switch (button) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Ignore: return Answer::Ignore;
    default: return Answer::Ok;
    }
}

// Qt leaves room for a message box's title in a small font only; a window manager draws it bold,
// beside its own buttons, and cuts the middle out of a longer one, so a short text under a long
// title lost the title's words. The box sizes itself by its layout's least width (again at each
// layout request), so the room goes into the layout.
void makeRoomForTitle(QMessageBox &box)
{
    // If the box's layout is not a grid, nothing is added and the box keeps Qt's width.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The window menu, minimise, maximise and close, each about a square of the bar.
    const int buttons = 4 * (metrics.height() + 12);
    const QMargins margins = grid->contentsMargins();
    // For example, a title 200 px wide and a font height of 16 give buttons = 4 × 28 = 112. With
    // margins of 11 and 11, wanted = 200 + 112 + 32 − 22 = 322 px.
    const int wanted = metrics.horizontalAdvance(box.windowTitle()) + buttons +
                       2 * metrics.height() - margins.left() - margins.right();
    // The spacer has zero height and spans every column in a new bottom row, so it only widens the
    // box.
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

QFileDialog *makeFileDialog(const FileDialog &dialog, QWidget *owner)
{
    // The dialog is created on the heap with owner as its parent; runFileDialog deletes it after
    // it runs.
    auto *box = new QFileDialog(owner, dialog.title, dialog.folder);
    box->setNameFilters(dialog.filters);
    // An index out of range, such as −1, leaves Qt's default filter selected.
    if (dialog.filterIndex >= 0 && dialog.filterIndex < dialog.filters.size())
        box->selectNameFilter(dialog.filters.at(dialog.filterIndex));
    if (!dialog.fileName.isEmpty())
        box->selectFile(dialog.fileName);
    return box;
}

std::optional<FileChoice> runFileDialog(QFileDialog *box, const FileDialog &dialog)
{
    std::optional<FileChoice> choice;
    // The result's filter index comes from indexOf, so it is −1 when the chosen filter is not one
    // of dialog.filters.
    if (box->exec() == QDialog::Accepted && !box->selectedFiles().isEmpty())
        choice = FileChoice{box->selectedFiles(),
                            int(dialog.filters.indexOf(box->selectedNameFilter()))};
    // The dialog is deleted here rather than left to the owner, so repeated calls do not pile up
    // hidden dialogs under it.
    delete box;
    return choice;
}

} // namespace

} // namespace ui

namespace {

bool useDesktopDialogs()
{
    // The static instance lives until the program ends, so the pointer handed to setDesktopService
    // stays valid.
    static ui::QtUi real;
    ui::setDesktopService(&real);
    return true;
}

} // namespace

// Every program linking this library asks its questions with these dialogs (the library's link
// options pull this definition in, so the registration runs before main()).
extern "C" {
bool lumora_desktop_dialogs = useDesktopDialogs();
}

namespace ui {

Answer QtUi::message(const Message &message, QWidget *owner)
{
    // The box lives on the stack for the call; owner only parents it.
    QMessageBox box(toQt(message.icon), message.title, message.text, toQt(message.buttons), owner);
    // The spacer goes in before exec, so the box's first sizing already counts it.
    makeRoomForTitle(box);
    // With no default answer given, Qt chooses the default button.
    if (message.defaultAnswer)
        box.setDefaultButton(toQt(*message.defaultAnswer));
    return fromQt(box.exec());
}

std::optional<QString> QtUi::inputBox(const QString &prompt, const QString &title,
                                      const QString &defaultText, QWidget *owner)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner, title, prompt, QLineEdit::Normal,
                                               defaultText, &ok);
    // ok tells a cancel apart from accepted empty text; an accepted empty field returns an empty
    // string, not nothing.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtUi::passwordBox(const QString &prompt, const QString &title,
                                        QWidget *owner)
{
    bool ok = false;
    // The field starts empty, and what is typed is hidden as a password.
    const QString text = QInputDialog::getText(owner, title, prompt, QLineEdit::Password, {}, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<FileChoice> QtUi::openFile(const FileDialog &dialog, bool multiple, QWidget *owner)
{
    QFileDialog *box = makeFileDialog(dialog, owner);
    box->setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFiles lets the user select several existing files; ExistingFile allows only one.
    box->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    return runFileDialog(box, dialog);
}

std::optional<FileChoice> QtUi::saveFile(const FileDialog &dialog, QWidget *owner)
{
    QFileDialog *box = makeFileDialog(dialog, owner);
    box->setAcceptMode(QFileDialog::AcceptSave);
    box->setFileMode(QFileDialog::AnyFile);
    // Overwrite confirmation stays on unless the caller clears confirmOverwrite.
    if (!dialog.confirmOverwrite)
        box->setOption(QFileDialog::DontConfirmOverwrite);
    return runFileDialog(box, dialog);
}

std::optional<QString> QtUi::folder(const QString &title, const QString &start, QWidget *owner)
{
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, start);
    // An empty path is taken as a cancel.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QFont> QtUi::font(const QFont &initial, QWidget *owner)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, owner);
    if (!ok)
        return std::nullopt;
    return chosen;
}

std::optional<QColor> QtUi::colour(const QColor &initial, QWidget *owner)
{
    const QColor chosen = QColorDialog::getColor(initial, owner);
    // An invalid colour is taken as a cancel.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<PrintRange> QtUi::print(QPrinter &printer, bool selectionOffered, QWidget *owner)
{
    QPrintDialog box(&printer, owner);
    box.setOption(QAbstractPrintDialog::PrintSelection, selectionOffered);
    // Page ranges cannot be chosen, so the only results are All or Selection.
    box.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // When a selection is offered, it is preselected.
    box.setPrintRange(selectionOffered ? QAbstractPrintDialog::Selection
                                       : QAbstractPrintDialog::AllPages);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.printRange() == QAbstractPrintDialog::Selection ? PrintRange::Selection
                                                               : PrintRange::All;
}

std::optional<FontAndColour> QtUi::fontAndColour(const FontAndColour &initial, QWidget *owner)
{
    // The desktop's font dialog has no colour; it is embedded beside a colour button.
    QDialog box(owner);
    box.setWindowTitle(QFontDialog::tr("Select Font"));
    auto *fonts = new QFontDialog(initial.font, &box);
    // The Qt::Widget flag embeds the font dialog in the outer box instead of opening it as its own
    // window. Its own buttons are turned off because the outer box supplies OK and Cancel.
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons);
    // An invalid starting colour is shown as black, and it is returned as black if the user does
    // not change it.
    QColor colour = initial.colour.isValid() ? initial.colour : QColor(Qt::black);
    auto *colourButton = new QPushButton(QColorDialog::tr("Select Color"), &box);
    // The lambda captures colour and colourButton by reference, and draws a 16 px swatch of the
    // current colour on the button's left edge.
    auto showColour = [&] {
        colourButton->setStyleSheet(QStringLiteral("QPushButton { border-left: 16px solid %1; }")
                                        .arg(colour.name()));
    };
    showColour();
    // The lambda uses locals of this call; they stay alive because box.exec runs before the
    // function returns, and the connection ends when box is destroyed.
    QObject::connect(colourButton, &QPushButton::clicked, &box, [&] {
        const QColor chosen = QColorDialog::getColor(colour, &box);
        if (chosen.isValid()) {
            colour = chosen;
            showColour();
        }
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(fonts);
    layout->addWidget(colourButton);
    layout->addWidget(buttons);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    // The font is read from the embedded dialog after the user accepts. The child widgets are
    // destroyed with box when the function returns.
    return FontAndColour{fonts->currentFont(), colour};
}

} // namespace ui
