#pragma once

#include "ViewsFixture.h"

#include "core/SettingsStore.h"
#include "support/MainRoadFixture.h"

#include <QCheckBox>
#include <QPushButton>

// The program's road through the grid: the main window over the engine on the offline device
// writes into the views the program installs before it.
class OverviewRoad : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        views = std::make_unique<Views>();
        settingsStore().setFlag(SettingKey::ShowProgress, true);
        views->SetOverviewDefault();
        views->ResetOverviewColumns();
    }
    void TearDown() override
    {
        views.reset();
        MainRoad::TearDown();
    }
    QString gridText(int row, int gridColumn)
    {
        return views->overviewModel().text(row - 1,
                                           views->overviewWindow().logicalColumnAt(gridColumn));
    }
    template <typename W>
    W *control(const QString &name) const
    {
        W *w = form->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << qPrintable(name);
        return w;
    }

    std::unique_ptr<Views> views;
};
