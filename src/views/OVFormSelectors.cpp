// The selectors of the overview: pick lists, the info box and slider panels opened over or
// under a value cell. A pick changes the channel through the controls the operator would use
// in the main window or the effects window, so every view follows as there.

#include "views/OVForm.h"

#include "views/OverviewModel.h"

#include "audio/ChannelControls.h"
#include "audio/ChannelSound.h"
#include "audio/DSPEffects.h"
#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"

#include <QDial>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>

#include <cmath>
#include <functional>

namespace {

int pixels(double twips)
{
    return int(std::lround(twips / kTwipsPerPixel));
}

// A slider that tells its panel when the operator lets go of it, wherever on the slider.
class SelectorSlider final : public QSlider
{
public:
    SelectorSlider(Qt::Orientation orientation, QWidget *parent, std::function<void()> released)
        : QSlider(orientation, parent)
        , m_released(std::move(released))
    {}

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QSlider::mouseReleaseEvent(event);
        m_released();
    }

private:
    std::function<void()> m_released;
};

struct PanelShape
{
    const char *panel;
    const char *slider;
    const char *caption;
    Qt::Orientation orientation;
    int widthTwips, heightTwips;              // the panel
    int sliderWidthTwips, sliderHeightTwips;  // the slider at (30, 30) in it
    int minimum, maximum;                     // the range of the control it drives
};

constexpr PanelShape kVolumePanel{"ovwVolumePanel", "ovwVolumeSlider", "Volume", Qt::Vertical,
                                  660, 2145, 600, 1890, 0, 100};
constexpr PanelShape kVariPanel{"ovwVariPanel", "ovwVariSlider", "Vari Sp.", Qt::Vertical,
                                660, 2145, 600, 1890, -20, 20};
constexpr PanelShape kPanPanel{"ovwPanPanel", "ovwPanSlider", "Pan", Qt::Horizontal,
                               1945, 690, 1890, 435, -100, 100};

} // namespace

void OVForm::buildSelectors()
{
    const auto list = [this](const char *name) {
        auto *l = new QListWidget(this);
        l->setObjectName(QLatin1String(name));
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->hide();
        l->viewport()->installEventFilter(this);
        return l;
    };
    ovwSoundlist = list("ovwSoundlist");
    ovwOutputDevice = list("ovwOutputDevice");
    ovwPlayGroup = list("ovwPlayGroup");
    ovwStopGroup = list("ovwStopGroup");

    ovwInfoInput = new QLineEdit(this);
    ovwInfoInput->installEventFilter(this);   // Enter commits it, Escape only closes it
    ovwInfoInput->setObjectName(QStringLiteral("ovwInfoInput"));
    ovwInfoInput->setFixedHeight(pixels(285));
    ovwInfoInput->hide();

    const auto panel = [this](const PanelShape &shape, QSlider *&slider) {
        auto *frame = new QFrame(this);
        frame->setObjectName(QLatin1String(shape.panel));
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
        frame->setAutoFillBackground(true);
        frame->resize(pixels(shape.widthTwips), pixels(shape.heightTwips));
        const int inset = pixels(30);
        slider = new SelectorSlider(shape.orientation, frame, [frame] { frame->hide(); });
        slider->setObjectName(QLatin1String(shape.slider));
        slider->setRange(shape.minimum, shape.maximum);
        slider->setGeometry(inset, inset, pixels(shape.sliderWidthTwips),
                            pixels(shape.sliderHeightTwips));
        QSlider *s = slider;
        connect(slider, &QSlider::valueChanged, this, [this, s](int v) { sliderMoved(s, v); });
        // The caption shows in the strip below the slider.
        auto *caption = new QLabel(QLatin1String(shape.caption), frame);
        caption->setAlignment(Qt::AlignCenter);
        const int top = inset + slider->height();
        caption->setGeometry(0, top, frame->width(), frame->height() - top);
        frame->installEventFilter(this);
        frame->hide();
        return frame;
    };
    ovwVolumePanel = panel(kVolumePanel, ovwVolumeSlider);
    ovwVariPanel = panel(kVariPanel, ovwVariSlider);
    ovwPanPanel = panel(kPanPanel, ovwPanSlider);

    // No selector stays over a cell that moves away under it.
    for (QScrollBar *bar : {m_grid->horizontalScrollBar(), m_grid->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { HideAllSelectors(); });
    m_grid->horizontalHeader()->viewport()->installEventFilter(this);
}

bool OVForm::selectorEvent(QObject *watched, QEvent *event)
{
    if (!ovwPanPanel)
        return false;   // still being built
    const QEvent::Type type = event->type();
    // The operator takes hold of a column header to size or move it.
    if (watched == m_grid->horizontalHeader()->viewport()) {
        if (type == QEvent::MouseButtonPress)
            HideAllSelectors();
        return false;
    }
    if (type != QEvent::MouseButtonRelease)
        return false;
    for (QListWidget *list : {ovwSoundlist, ovwOutputDevice, ovwPlayGroup, ovwStopGroup}) {
        if (watched == list->viewport()) {
            listPicked(list);
            return true;
        }
    }
    // A click on a panel beside its slider.
    for (QFrame *panel : {ovwVolumePanel, ovwVariPanel, ovwPanPanel}) {
        if (watched == panel) {
            panel->hide();
            return true;
        }
    }
    return false;
}

void OVForm::HideAllSelectors()
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             ovwInfoInput, ovwSoundlist, ovwOutputDevice, ovwPlayGroup, ovwStopGroup,
             ovwVolumePanel, ovwVariPanel, ovwPanPanel})
        w->hide();
}

QRect OVForm::cellRect(int col, int row) const
{
    const int logical = logicalColumnAt(col);
    if (logical < 0 || row < 1 || row > overview::kRows)
        return {};
    const QRect cell = m_grid->visualRect(m_model.index(row - 1, logical));
    return QRect(m_grid->viewport()->mapTo(this, cell.topLeft()), cell.size());
}

void OVForm::openList(QListWidget *list, int col, int row)
{
    CHECK_OR(ClickedRow >= 1 && ClickedRow <= overview::kRows, return);
    const int c = ClickedRow - 1;
    const QRect cell = cellRect(col, row);
    CHECK_OR(cell.isValid(), return);

    int selected = -1;
    int extraTwips = 20;
    if (list == ovwSoundlist || list == ovwOutputDevice) {
        list->clear();
        if (list == ovwSoundlist) {
            const SoundList &sounds = channelModel().lstSoundlist[c];
            for (int i = 0; i < sounds.ListCount(); ++i)
                list->addItem(GetSoundListColumn(c, i, 1));
            selected = sounds.ListIndex;
        } else {
            // The main window's output list holds the engine's listed devices in this order.
            const LMAEngine &e = lmaEngine();
            for (int i = 1; i <= e.DeviceCount && i < int(e.DeviceNames.size()); ++i) {
                list->addItem(e.DeviceNames[std::size_t(i)]);
                if (e.DeviceNames[std::size_t(i)] == e.ChannelAudio[c].DeviceName)
                    selected = i - 1;
            }
        }
        if (list->count() == 0)
            return;
        extraTwips = 270;
    } else {
        selected = list == ovwPlayGroup ? channelModel().ChannelPlayGroup[c]
                                        : channelModel().ChannelStopGroup[c];
    }
    list->setFont(m_grid->font());
    list->setGeometry(cell.left() + pixels(-10), cell.top() + pixels(10),
                      cell.width() + pixels(extraTwips), pixels(2000));
    {
        const QSignalBlocker quiet(list);
        list->setCurrentRow(selected);
    }
    list->show();
    list->raise();
}

void OVForm::openInfoBox(int col, int row)
{
    CHECK_OR(ClickedRow >= 1 && ClickedRow <= overview::kRows, return);
    const QRect cell = cellRect(col, row);
    CHECK_OR(cell.isValid(), return);
    ovwInfoInput->setText(m_model.text(ClickedRow - 1, OverviewColInfo));
    ovwInfoInput->setFont(m_grid->font());
    ovwInfoInput->move(cell.left() + pixels(10), cell.top() + pixels(40));
    ovwInfoInput->resize(cell.width() + pixels(-30), ovwInfoInput->height());
    ovwInfoInput->show();
    ovwInfoInput->raise();
    ovwInfoInput->deselect();
    ovwInfoInput->setCursorPosition(ovwInfoInput->text().length());
    ovwInfoInput->setFocus();
}

void OVForm::openSliderPanel(QFrame *panel, int col, int row)
{
    CHECK_OR(ClickedRow >= 1 && ClickedRow <= overview::kRows, return);
    const int c = ClickedRow - 1;
    const QRect cell = cellRect(col, row);
    CHECK_OR(cell.isValid(), return);

    // The start value is what the driven control shows for the channel the press selected.
    int value = 0;
    QSlider *slider = nullptr;
    if (panel == ovwVariPanel) {
        DSPEffects &effects = dspEffects();
        effects.updChannelSelect()->setValue(ClickedRow);
        value = effects.knVariSpeed()->value();
        slider = ovwVariSlider;
    } else if (panel == ovwVolumePanel) {
        value = lmaEngine().ChannelAudio[c].Volume;
        slider = ovwVolumeSlider;
    } else {
        value = lmaEngine().ChannelAudio[c].Pan;
        slider = ovwPanSlider;
    }
    const double left = cell.left() + cell.width() / 2.0 - panel->width() / 2.0;
    panel->move(int(std::lround(left)), cell.bottom() + 1 + pixels(30));
    {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
    panel->show();
    panel->raise();
}

void OVForm::listPicked(QListWidget *list)
{
    list->repaint();
    list->hide();
    CHECK_OR(ClickedRow >= 1 && ClickedRow <= overview::kRows, return);
    const int c = ClickedRow - 1;
    const int picked = list->currentRow();
    CHECK_OR(picked >= 0, return);
    if (list == ovwSoundlist) {
        CHECK_OR(picked < channelModel().lstSoundlist[c].ListCount(), return );
        // As a pick in the main window's list: the list shows it and the sound loads.
        selectSoundRow(c, picked);
    } else if (list == ovwOutputDevice) {
        channelControls().setOutput(c, picked);
    } else {
        // A channel is in a play group or a stop group, never both: any pick, "---" too,
        // clears the other.
        const bool play = list == ovwPlayGroup;
        CHECK_OR(play ? setPlayGroup(c, picked) : setStopGroup(c, picked), return);
        clearOtherGroup(c, play);
    }
}

void OVForm::sliderMoved(QSlider *slider, int value)
{
    // The panel opened on the pressed channel, which the press selected.
    CHECK_OR(ClickedRow >= 1 && ClickedRow <= overview::kRows, return);
    const int c = ClickedRow - 1;
    if (slider == ovwVolumeSlider) {
        channelControls().setVolume(c, value);
    } else if (slider == ovwPanSlider) {
        channelControls().setPan(c, value);
    } else {
        DSPEffects &effects = dspEffects();
        {
            const QSignalBlocker quiet(effects.knVariSpeed());
            effects.knVariSpeed()->setValue(value);
        }
        effects.knVariSpeed_Scroll();
    }
}
