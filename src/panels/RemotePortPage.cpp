/*
 * Builds the remote port's groups on the Options dialog's RS-232 Remote page and binds each
 * control to its settings key both ways: a control change writes the store, and a store change
 * redraws the control without writing back. The port group goes to the top of the page column with
 * the user-mode group below it, and the user-mode group is enabled only while the mode is "User".
 * Texts are set at build and again on each language change.
 */
#include "panels/RemotePortPage.h"

#include "core/OptionBindings.h"
#include "core/Options.h"
#include "core/SettingsStore.h"
#include "platform/serial/PortChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

using K = SettingKey;

// Sets the object name and returns the same pointer, so a widget can be made, named and stored in
// one expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A list whose item i stands for the key's choice i.
void bindChoiceList(QComboBox *list, K key)
{
    // The blocker silences the list's own change signal while the store is shown, so showing a
    // value never writes it back. A stored text outside the choices gives index -1, which leaves
    // the list with nothing selected.
    const auto show = [list, key] {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(int(settingInfo(key).choices.indexOf(settingsStore().text(key))));
    };
    show();
    QObject::connect(list, &QComboBox::currentIndexChanged, list, [key](int index) {
        const QStringList &choices = settingInfo(key).choices;
        // Index -1 (a cleared list) or one past the choices writes nothing.
        if (index >= 0 && index < choices.size())
            settingsStore().setText(key, choices[index]);
    });
    settingsStore().onChanged(key, list, show);
}

class RemotePortPage final : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(RemotePortPage)

public:
    explicit RemotePortPage(Options &dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();

    QGroupBox *frame = nullptr;
    QLabel *portLabel = nullptr;
    serial::PortChooser *port = nullptr;
    QCheckBox *enable = nullptr;
    QLabel *modeLabel = nullptr;
    QComboBox *mode = nullptr;
    QGroupBox *userMode = nullptr;
    QCheckBox *sendAck = nullptr;
    QCheckBox *echoCmd = nullptr;
    QLabel *baudLabel = nullptr;
    QComboBox *baud = nullptr;
};

// The parent is the page frame, which owns this object, so the builder's bare new needs no
// keeping.
RemotePortPage::RemotePortPage(Options &dialog)
    : QObject(dialog.frmOptionsRS232Remote)
{
    QBoxLayout *column = remotePortPageColumn(dialog);
    frame = named(new QGroupBox(dialog.frmOptionsRS232Remote), "frmRemotePort");
    // Index 0 here and index 1 below put the two groups above anything already in the column.
    column->insertWidget(0, frame);
    auto *grid = new QGridLayout(frame);
    portLabel = named(new QLabel(frame), "lblComPort");
    port = named(new serial::PortChooser(frame), "cmbComPort");
    enable = named(new QCheckBox(frame), "chkEnableCom");
    modeLabel = named(new QLabel(frame), "lblComMode");
    mode = named(new QComboBox(frame), "cmbComMode");
    // Three blank items whose texts retranslate fills; item i is bound to the ComMode key's choice
    // i, so their order must follow that key's choices.
    mode->addItems({QString(), QString(), QString()});
    grid->addWidget(portLabel, 0, 0);
    grid->addWidget(port, 0, 1);
    grid->addWidget(enable, 1, 0, 1, 2);
    grid->addWidget(modeLabel, 2, 0);
    grid->addWidget(mode, 2, 1);

    userMode = named(new QGroupBox(dialog.frmOptionsRS232Remote), "frmUserMode");
    column->insertWidget(1, userMode);
    auto *userGrid = new QGridLayout(userMode);
    sendAck = named(new QCheckBox(userMode), "chkSendACK");
    echoCmd = named(new QCheckBox(userMode), "chkEchoCMD");
    baudLabel = named(new QLabel(userMode), "lblBaudRate");
    baud = named(new QComboBox(userMode), "cmbBaudRate");
    baud->addItems(settingInfo(K::BaudRate).choices);
    userGrid->addWidget(sendAck, 0, 0, 1, 2);
    userGrid->addWidget(echoCmd, 1, 0, 1, 2);
    userGrid->addWidget(baudLabel, 2, 0);
    userGrid->addWidget(baud, 2, 1);

    // The port: what the store holds is shown as the machine's port; an old numbered
    // setting stays as it is until the operator picks a port.
    SettingsStore &store = settingsStore();
    const auto showPort = [this] { port->setPort(settingsStore().text(K::ComPort)); };
    showPort();
    store.onChanged(K::ComPort, port, showPort);
    connect(port, &serial::PortChooser::portChosen, this,
            [](const QString &name) { settingsStore().setText(K::ComPort, name); });

    bindCheck(enable, K::EnableCom);
    bindChoiceList(mode, K::ComMode);
    bindCheck(sendAck, K::SendACK);
    bindCheck(echoCmd, K::EchoCMD);
    bindChoiceList(baud, K::BaudRate);

    const auto enableGroup = [this] {
        // An exact text compare with the stored mode: any other remote, or an unset mode, disables
        // the group.
        userMode->setEnabled(settingsStore().text(K::ComMode) == QLatin1String("User"));
    };
    enableGroup();
    store.onChanged(K::ComMode, userMode, enableGroup);

    // The port group is watched because a language change reaches that widget; the page object
    // itself is no widget.
    frame->installEventFilter(this);
    retranslate();
}

bool RemotePortPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frame && event->type() == QEvent::LanguageChange)
        retranslate();
    return QObject::eventFilter(watched, event);
}

void RemotePortPage::retranslate()
{
    // The port label, the user-mode frame, the echo box and the baud label read the same in
    // both languages.
    portLabel->setText(QStringLiteral("Com Port:"));
    enable->setText(tr("Enable RS-232"));
    modeLabel->setText(tr("Mode:"));
    mode->setItemText(0, tr("User"));
    mode->setItemText(1, tr("Remote LR-1"));
    mode->setItemText(2, tr("Remote LR-2"));
    userMode->setTitle(QStringLiteral(" User Mode"));
    sendAck->setText(tr("Send ACK's"));
    echoCmd->setText(QStringLiteral("Echo CMD's"));
    baudLabel->setText(QStringLiteral("Baud-Rate:"));
}

} // namespace

QBoxLayout *remotePortPageColumn(Options &dialog)
{
    QFrame *page = dialog.frmOptionsRS232Remote;
    // Whichever builder asks first makes the column; every later call gets the same one.
    if (auto *column = qobject_cast<QBoxLayout *>(page->layout()))
        return column;
    auto *column = new QVBoxLayout(page);
    // This stretch stays last, so inserts at count() - 1 land above it.
    column->addStretch();
    return column;
}

void addRemotePortPage()
{
    // The builder runs when the dialog builds its RS232Remote page; the object it makes is owned
    // by its parent frame.
    addOptionsPages(QStringLiteral("RS232Remote"),
                    [](Options &dialog) { new RemotePortPage(dialog); });
}
