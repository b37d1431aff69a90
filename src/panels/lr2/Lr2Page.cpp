/*
 * Adds the LR-2 frame with its quick-select check box to the Options dialog's remote port page,
 * and keeps the panel's mark in step with that setting. Lr2Page is a QObject owned by the page
 * widget, so it goes away with the dialog; g_page then turns null, and buildLr2Page can build it
 * again for the next dialog. The frame is enabled only while the COM mode is LR-2, and it is
 * re-labelled on language changes through its event filter.
 */
#include "panels/lr2/Lr2Page.h"

#include "panels/RemotePortPage.h"
#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2MainScreen.h"

#include "core/OptionBindings.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using K = SettingKey;

class Lr2Page final : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Lr2Page)

public:
    explicit Lr2Page(Options &dialog);

    void retranslate();

    QGroupBox *frame = nullptr;
    QCheckBox *quickSelect = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

QPointer<Lr2Page> g_page;

Lr2Page::Lr2Page(Options &dialog) : QObject(dialog.frmOptionsRS232Remote)
{
    QBoxLayout *column = remotePortPageColumn(dialog);
    frame = new QGroupBox(dialog.frmOptionsRS232Remote);
    frame->setObjectName(QStringLiteral("frmLR2"));
    // Inserted before the column's last item.
    column->insertWidget(column->count() - 1, frame);
    auto *layout = new QVBoxLayout(frame);
    quickSelect = new QCheckBox(frame);
    quickSelect->setObjectName(QStringLiteral("chkEA408QuickSoundSelect"));
    layout->addWidget(quickSelect);
    bindCheck(quickSelect, K::LR2QuickSelect);

    // The frame is the live choice of the LR-2 remote only.
    const auto followMode = [this] { frame->setEnabled(comModeIs("LR-2")); };
    followMode();
    settingsStore().onChanged(K::ComMode, frame, followMode);

    frame->installEventFilter(this);
    retranslate();
}

bool Lr2Page::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frame && event->type() == QEvent::LanguageChange)
        retranslate();
    return QObject::eventFilter(watched, event);
}

void Lr2Page::retranslate()
{
    // The title stays the same in every language; only the check box text goes through tr().
    frame->setTitle(QStringLiteral("LR-2 Remote"));
    quickSelect->setText(tr("Sound quick select"));
}

void buildLr2Page(Options &dialog)
{
    if (g_page || !dialog.frmOptionsRS232Remote)
        return;
    g_page = new Lr2Page(dialog);
}

} // namespace

void addLr2Page()
{
    addOptionsPages(QStringLiteral("LR-2"), buildLr2Page);
    // The options page is registered on every call, but the store action only once.
    static bool actionAdded = false;
    if (actionAdded)
        return;
    actionAdded = true;
    // At the load and at every change, dialog or not: switched off, the mark goes.
    settingsStore().onChanged(K::LR2QuickSelect, &settingsStore(), [] {
        if (settingsStore().flag(K::LR2QuickSelect))
            return;
        lr2::EA408Display().EA408QuickSoundSelect = 0;
        if (comModeIs("LR-2"))
            lr2::EA408DrawPlayMarks();
    });
}
