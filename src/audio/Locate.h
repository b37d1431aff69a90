#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;

// The go-to-time dialog: moves the current channel to a time typed as hours, minutes and
// seconds. Shown without blocking; only hidden when closed, so the last time typed stays.
// UI thread only.
class Locate final : public QWidget
{
    Q_OBJECT
public:
    explicit Locate(QWidget *parent = nullptr);

    // Opens for the current channel, captioned by the language, the caret at the start.
    void openForCurrentChannel();
    void btnOK_Click();
    void btnCancel_Click();
    void btnClear_Click();

    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnClear = nullptr;
    QGroupBox *frmGoTo = nullptr;
    QLineEdit *TimeInput = nullptr;   // "__:__:__"

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The cancel and clear buttons in the language, at construction and at every change.
    void retranslateUi();
};

// The seconds of a time as the field shows it ("01:_2:30"); an unfilled place is "_", a pair
// with one digit is that digit. Nothing for the empty form or a text of another shape.
std::optional<int> locateSeconds(const QString &shown);

Locate *locateDialog();
void unloadLocate();
