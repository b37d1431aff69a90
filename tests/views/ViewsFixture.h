#pragma once

#include "views/OVForm.h"
#include "views/OverviewColumns.h"
#include "views/OverviewModel.h"
#include "views/Views.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/Seams.h"
#include "core/SettingsStore.h"

#include <QComboBox>
#include <QLabel>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The views on a fresh program state, the overview window built as the program builds it.
class ViewsTest : public ::testing::Test
{
protected:
    ViewsTest()
    {
        resetGlobals();
        resetChannelModel();
        settingsStore().resetToDefaults();
        globals().Language = QStringLiteral("english");
        views = std::make_unique<Views>();
    }

    // The header text at a grid column (1 to 30).
    QString headerAt(int gridColumn) const
    {
        OVForm &form = views->overviewWindow();
        return views->overviewModel()
            .headerData(form.logicalColumnAt(gridColumn), Qt::Horizontal, Qt::DisplayRole)
            .toString();
    }
    // The text shown at grid row and column, both from 1.
    QString gridText(int row, int gridColumn) const
    {
        OVForm &form = views->overviewWindow();
        return views->overviewModel().text(row - 1, form.logicalColumnAt(gridColumn));
    }
    // The operator drags a column header to another place with the mouse.
    void dragHeader(int fromGridColumn, int toGridColumn)
    {
        OVForm &form = views->overviewWindow();
        form.show();
        QHeaderView *top = form.grid()->horizontalHeader();
        QWidget *port = top->viewport();
        const auto centre = [top](int visual) {
            const int logical = top->logicalIndex(visual);
            return QPoint(top->sectionViewportPosition(logical) + top->sectionSize(logical) / 2,
                          top->height() / 2);
        };
        top->setOffset(0);
        const QPoint from = centre(fromGridColumn - 1);
        const QPoint to(top->sectionViewportPosition(top->logicalIndex(toGridColumn - 1)) + 2,
                        top->height() / 2);
        QTest::mousePress(port, Qt::LeftButton, {}, from);
        QTest::mouseMove(port, from + QPoint(0, 1));
        QTest::mouseMove(port, to);
        QTest::mouseRelease(port, Qt::LeftButton, {}, to);
    }

    std::unique_ptr<Views> views;
};
