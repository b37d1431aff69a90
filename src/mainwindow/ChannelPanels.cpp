#include "core/ChannelModel.h"
#include "mainwindow/Controls.h"
#include "mainwindow/MainForm.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The row of a missing file stays red when it is selected, on a silver highlight, so the
// operator still sees which sound will not play.
class MissingRowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(MainForm::kMissingRowRole).toBool()) {
            option->palette.setColor(QPalette::Highlight, QColor(0xC0, 0xC0, 0xC0));
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        }
    }
};

struct ModeBoxDesign
{
    PlayMode mode;
    const char *name;
    const char *caption;
};

// In the order the panel shows them.
constexpr ModeBoxDesign kModeBoxes[] = {
    {PlayMode::Restart, "chkRestartMode", "Restart"},
    {PlayMode::Loop, "chkLoopMode", "Loop"},
    {PlayMode::Pause, "chkPauseMode", "Pause"},
    {PlayMode::Hold, "chkHoldMode", "Play while hold"},
    {PlayMode::Jump, "chkJumpMode", "Jump to next"},
    {PlayMode::Rollback, "chkRollback", "RLB/RLF"},
    {PlayMode::Autostart, "chkAutostart", "Autostart"},
};

QLabel *timePanel(const char *name, int c)
{
    auto *label = named<QLabel>(arrayName(name, c), QStringLiteral("00:00:00"));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    return label;
}

QLineEdit *groupTextBox(const char *name, int c)
{
    auto *box = named<QLineEdit>(arrayName(name, c), QStringLiteral("---"));
    box->setReadOnly(true);
    box->setFixedWidth(24);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

QFrame *line(const char *name, int c, QFrame::Shadow shadow)
{
    auto *l = named<QFrame>(arrayName(name, c));
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(shadow);
    return l;
}

} // namespace

QWidget *MainForm::buildChannelPage(int page)
{
    auto *widget = new QWidget;
    auto *grid = new QGridLayout(widget);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    for (int i = 0; i < 8; ++i)
        grid->addWidget(buildChannelPanel(page * 8 + i), i / 4, i % 4);
    return widget;
}

QGroupBox *MainForm::buildChannelPanel(int c)
{
    ChannelPanel &p = m_panels[c];
    p.frmChannel = named<QGroupBox>(arrayName("frmChannel", c));
    // The panel's captions and boxes in a small font, as designed, so four panels and the strip
    // share a 1024-pixel screen; the sound list and the play button keep the window's font.
    QFont small = p.frmChannel->font();
    small.setPointSizeF(small.pointSizeF() - 2);
    p.frmChannel->setFont(small);
    watch(p.frmChannel, Role::Panel, c);
    auto *box = new QVBoxLayout(p.frmChannel);
    box->setContentsMargins(4, 2, 4, 2);
    box->setSpacing(2);

    p.lstSoundlist = named<QListWidget>(arrayName("lstSoundlist", c));
    p.lstSoundlist->setFont(font());
    p.lstSoundlist->setMinimumHeight(60);
    p.lstSoundlist->setItemDelegate(new MissingRowDelegate(p.lstSoundlist));
    // Code writes the list silently, so this is the operator's pick; the selection handler
    // loads the sound.
    connect(p.lstSoundlist, &QListWidget::currentRowChanged, this, [c, this](int row) {
        channelModel().lstSoundlist[c].ListIndex = row;
        lstSoundList_Click(c);
    });
    // The first click of a double click has loaded the row; the second plays it.
    connect(p.lstSoundlist, &QListWidget::itemDoubleClicked, this,
            [c, this] { lstSoundList_DblClick(c); });
    watch(p.lstSoundlist->viewport(), Role::SoundList, c);
    watch(p.lstSoundlist, Role::SoundListKeys, c);
    box->addWidget(p.lstSoundlist, 1);

    auto *buttons = new QHBoxLayout;
    p.cmdAdd = named<QPushButton>(arrayName("cmdAdd", c), QStringLiteral("Load Sound"));
    p.cmdPlay = named<QPushButton>(arrayName("cmdPlay", c), QStringLiteral("PLAY"));
    p.cmdPlay->setFont(font());
    p.cmdPlay->setMinimumHeight(30);
    watch(p.cmdPlay, Role::PlayButton, c);
    p.cmdAdd->setAcceptDrops(true);
    watch(p.cmdAdd, Role::AddButton, c);
    buttons->addWidget(p.cmdAdd);
    buttons->addWidget(p.cmdPlay, 1);
    box->addLayout(buttons);

    p.sldPosition = named<QSlider>(arrayName("sldPosition", c), Qt::Horizontal);
    p.sldPosition->setRange(0, 100);
    // It moves every few seconds of a playing sound; painting its own background keeps the
    // repaint to the slider instead of the channel's frame behind it.
    p.sldPosition->setAutoFillBackground(true);
    box->addWidget(p.sldPosition);
    watch(p.sldPosition, Role::PositionSlider, c);

    auto *times = new QGridLayout;
    times->setSpacing(2);
    times->addWidget(named<QLabel>(arrayName("lblCaptionPos", c), QStringLiteral("Position:")), 0, 0);
    times->addWidget(named<QLabel>(arrayName("lblCaptionDuration", c),
                                   QStringLiteral("Duration:")), 0, 1);
    p.pnlPos = timePanel("pnlPos", c);
    p.pnlDuration = timePanel("pnlDuration", c);
    watch(p.pnlPos, Role::TimePanel, c);
    watch(p.pnlDuration, Role::TimePanel, c);
    times->addWidget(new LabelHolder(p.pnlPos), 1, 0);
    times->addWidget(new LabelHolder(p.pnlDuration), 1, 1);
    box->addLayout(times);

    auto *modes = new QGridLayout;
    modes->setSpacing(0);
    int i = 0;
    for (const ModeBoxDesign &d : kModeBoxes) {
        auto *check = named<QCheckBox>(arrayName(d.name, c), QLatin1String(d.caption));
        p.modeBox[static_cast<int>(d.mode)] = check;
        watch(check, Role::ModeBox, c, d.mode);
        // An operator's click is a change followed by a release; code writes the box silently.
        connect(check, &QCheckBox::clicked, this, [this, c, mode = d.mode](bool on) {
            setPlayMode(c, mode, on);
            modeBox_MouseUp(mode, c);
        });
        // Restart, loop and pause down the first column, the longer captions down the second,
        // so the panel stays narrow enough for four of them beside the strip.
        modes->addWidget(check, i < 3 ? i : i - 3, i < 3 ? 0 : 1);
        ++i;
    }
    box->addLayout(modes);

    auto *groups = new QHBoxLayout;
    groups->setSpacing(2);
    p.lblGroups = named<QLabel>(arrayName("lblGroups", c), QStringLiteral("Groups"));
    watch(p.lblGroups, Role::GroupsCaption, c);
    p.lblPlay = named<QLabel>(arrayName("lblPlay", c), QStringLiteral("Play:"));
    p.lblStop = named<QLabel>(arrayName("lblStop", c), QStringLiteral("Stop:"));
    p.lblPlayGroup = groupTextBox("lblPlayGroup", c);
    p.lblStopGroup = groupTextBox("lblStopGroup", c);
    p.updPlayGroup = new SpinButton(0, kMaxGroup, 1, 0, nullptr);
    p.updPlayGroup->setObjectName(arrayName("updPlayGroup", c));
    p.updStopGroup = new SpinButton(0, kMaxGroup, 1, 0, nullptr);
    p.updStopGroup->setObjectName(arrayName("updStopGroup", c));
    watch(p.updPlayGroup, Role::PlayGroupSpin, c);
    watch(p.updStopGroup, Role::StopGroupSpin, c);
    connect(p.updPlayGroup, &QSpinBox::valueChanged, this, [this, c] { updPlayGroup_Change(c); });
    connect(p.updStopGroup, &QSpinBox::valueChanged, this, [this, c] { updStopGroup_Change(c); });
    // The caption on a line of its own: the two groups beside it would widen the panel.
    box->addWidget(p.lblGroups);
    for (QWidget *w : {static_cast<QWidget *>(p.lblPlay), static_cast<QWidget *>(p.lblPlayGroup),
                       static_cast<QWidget *>(p.updPlayGroup), static_cast<QWidget *>(p.lblStop),
                       static_cast<QWidget *>(p.lblStopGroup),
                       static_cast<QWidget *>(p.updStopGroup)})
        groups->addWidget(w);
    groups->addStretch();
    box->addLayout(groups);

    box->addWidget(line("lnChannelWhite", c, QFrame::Raised));
    p.lblChannelInfo = named<QLabel>(arrayName("lblChannelInfo", c),
                                     channelInfoCaption(channelModel().info[c].text));
    // Operator text: never read as markup.
    p.lblChannelInfo->setTextFormat(Qt::PlainText);
    watch(p.lblChannelInfo, Role::InfoLabel, c);
    box->addWidget(p.lblChannelInfo);
    box->addWidget(line("lnChannelBlack", c, QFrame::Sunken));

    auto *cue = new QHBoxLayout;
    p.lblMTCstart = named<QLabel>(arrayName("lblMTCstart", c), QStringLiteral("Cue: 00:00:00:00"));
    p.lblMTCstart->setTextFormat(Qt::PlainText);
    watch(p.lblMTCstart, Role::MtcLabel, c);
    p.shpStartOffset = named<QFrame>(arrayName("shpStartOffset", c));
    p.shpStartOffset->setToolTip(QStringLiteral("Sound uses a start offset!"));
    p.shpStartOffset->setFixedSize(10, 10);
    setBackground(p.shpStartOffset, Qt::red);
    p.shpStartOffset->hide();
    cue->addWidget(p.lblMTCstart, 1);
    cue->addWidget(p.shpStartOffset);
    box->addLayout(cue);
    return p.frmChannel;
}
