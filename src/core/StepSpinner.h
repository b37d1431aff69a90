#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>

#include <functional>

// A spin button that is only a pair of up and down arrows (its own value is never read): every
// click is one step in its direction, and the release is told apart for windows where a step
// shows at once but reaches the channel only on the release.
class StepSpinner final : public QAbstractSpinBox
{
public:
    explicit StepSpinner(QWidget *parent) : QAbstractSpinBox(parent)
    {
        setFixedWidth(20);
        setFocusPolicy(Qt::NoFocus);
        lineEdit()->setReadOnly(true);
    }
    std::function<void(bool up)> stepped;
    std::function<void()> released;

    void stepBy(int steps) override
    {
        if (stepped && steps != 0)
            stepped(steps > 0);
    }

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QAbstractSpinBox::mouseReleaseEvent(event);
        if (released)
            released();
    }
};
