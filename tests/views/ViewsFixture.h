#pragma once

#include "views/OVForm.h"
#include "views/OverviewColumns.h"
#include "views/OverviewModel.h"
#include "views/Views.h"

#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The operator drags a column header of the shown window to another grid column.
inline void dragHeader(OVForm &form, int fromGridColumn, int toGridColumn)
{
    form.show();
    QHeaderView *top = form.grid()->horizontalHeader();
    QWidget *port = top->viewport();
    top->setOffset(0);
    const int moving = top->logicalIndex(fromGridColumn - 1);
    const QPoint from(top->sectionViewportPosition(moving) + top->sectionSize(moving) / 2,
                      top->height() / 2);
    const QPoint to(top->sectionViewportPosition(top->logicalIndex(toGridColumn - 1)) + 2,
                    top->height() / 2);
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QTest::mouseMove(port, from + QPoint(0, 1));
    QTest::mouseMove(port, to);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
}

// The header text at a grid column (1 to 30).
inline QString headerAt(Views &views, int gridColumn)
{
    const int column = views.overviewWindow().logicalColumnAt(gridColumn);
    return views.overviewModel().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// The views on a fresh program state, the overview window built as the program builds it.
class ViewsTest : public ::testing::Test
{
protected:
    ViewsTest()
    {
        resetGlobals();
        resetTransportState();
        resetChannelModel();
        settingsStore().resetToDefaults();
        globals().Language = QStringLiteral("english");
        views = std::make_unique<Views>();
    }

    // The header text at a grid column (1 to 30).
    QString headerAt(int gridColumn) const { return ::headerAt(*views, gridColumn); }
    // The text shown at grid row and column, both from 1.
    QString gridText(int row, int gridColumn) const
    {
        OVForm &form = views->overviewWindow();
        return views->overviewModel().text(row - 1, form.logicalColumnAt(gridColumn));
    }
    void dragHeader(int fromGridColumn, int toGridColumn)
    {
        ::dragHeader(views->overviewWindow(), fromGridColumn, toGridColumn);
    }

    std::unique_ptr<Views> views;
};
