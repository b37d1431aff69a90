// A window over the simulated module, so the GPI/O can be tried and shown without hardware:
// each input is a push button (high while held), each output a lamp, and the module can be
// pulled out and plugged in.

#include "triggers/GpioPage.h"

#include "platform/gpio/SimulatedModule.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A button and a lamp for each line up to gpio::kLines, plus attach and detach buttons and a state
// label; it works only through gpio::simulator() and repaints on each of its changed signals.
class GpioSimulator final : public QWidget
{
public:
    // A parentless top-level window, so it lives until deleted rather than with the dialog that
    // opens it.
    GpioSimulator() : QWidget(nullptr, Qt::Window)
    {
        setObjectName(QStringLiteral("GPIOSimulator"));
        gpio::SimulatedModule &sim = gpio::simulator();
        auto *lines = new QGridLayout;
        for (int line = 1; line <= gpio::kLines; ++line) {
            auto *input = new QPushButton(QString::number(line), this);
            input->setObjectName(QStringLiteral("cmdSimInput_%1").arg(line));
            // Press sets the input high and release sets it low, so an input stays high only while
            // held.
            connect(input, &QPushButton::pressed, this, [line] {
                gpio::simulator().setInput(line, true);
            });
            connect(input, &QPushButton::released, this, [line] {
                gpio::simulator().setInput(line, false);
            });
            auto *lamp = new QLabel(this);
            lamp->setObjectName(QStringLiteral("lblSimOutput_%1").arg(line));
            lamp->setFixedSize(18, 18);
            const int column = (line - 1) % 8;
            const int row = 2 * ((line - 1) / 8);
            lines->addWidget(input, row, column);
            lines->addWidget(lamp, row + 1, column, Qt::AlignHCenter);
            m_inputs[line] = input;
            m_lamps[line] = lamp;
        }
        m_attach = new QPushButton(this);
        m_attach->setObjectName(QStringLiteral("cmdSimAttach"));
        m_detach = new QPushButton(this);
        m_detach->setObjectName(QStringLiteral("cmdSimDetach"));
        QPushButton *attach = m_attach;
        QPushButton *detach = m_detach;
        m_state = new QLabel(this);
        m_state->setObjectName(QStringLiteral("lblSimState"));
        connect(attach, &QPushButton::clicked, this, [] { gpio::simulator().plugIn(); });
        connect(detach, &QPushButton::clicked, this, [] { gpio::simulator().pullOut(); });
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(attach);
        buttons->addWidget(detach);
        buttons->addWidget(m_state, 1);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(lines);
        layout->addLayout(buttons);
        // Every change of the module, plugging in and pulling out included, repaints all lamps,
        // buttons and the state label.
        connect(&sim, &gpio::SimulatedModule::changed, this, [this] { paint(); });
        retranslate();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        QWidget::changeEvent(event);
    }

private:
    // Translation lookups use the context GpioSimulator.
    static QString tr(const char *text)
    {
        return QCoreApplication::translate("GpioSimulator", text);
    }
    void retranslate()
    {
        setWindowTitle(tr("GPI/O Simulator"));
        for (int line = 1; line <= gpio::kLines; ++line) {
            m_inputs[line]->setToolTip(tr("Input %1: high while pressed").arg(line));
            m_lamps[line]->setToolTip(tr("Output %1").arg(line));
        }
        m_attach->setText(tr("Attach"));
        m_detach->setText(tr("Detach"));
        // paint also writes the state label's text, so that text follows the language as well.
        paint();
    }

    void paint()
    {
        const gpio::SimulatedModule &sim = gpio::simulator();
        for (int line = 1; line <= gpio::kLines; ++line) {
            // Lit: an output at a set bit; dark: clear; grey: not an output.
            const QString colour = !sim.isOutput(line) ? QStringLiteral("#c0c0c0")
                                   : sim.output(line)  ? QStringLiteral("#ff3030")
                                                       : QStringLiteral("#402020");
            m_lamps[line]->setStyleSheet(
                QStringLiteral("background: %1; border: 1px solid black; border-radius: 9px;")
                    .arg(colour));
            // The lit property mirrors the red colour, so a lamp's state can be read without its
            // style sheet.
            m_lamps[line]->setProperty("lit", sim.isOutput(line) && sim.output(line));
            // An output line's button is disabled, so only inputs can be driven from here.
            m_inputs[line]->setEnabled(!sim.isOutput(line));
        }
        m_state->setText(sim.present() ? tr("Attached") : tr("Detached"));
    }

    // Indexed by line number from 1; slot 0 stays null.
    QPushButton *m_inputs[gpio::kLines + 1] = {};
    QLabel *m_lamps[gpio::kLines + 1] = {};
    QLabel *m_state = nullptr;
    QPushButton *m_attach = nullptr;
    QPushButton *m_detach = nullptr;
};

// QPointer turns null when the window is deleted, so the next gpioSimulatorWindow call builds a
// new one.
QPointer<GpioSimulator> g_simulator;

} // namespace

QWidget *gpioSimulatorWindow()
{
    if (!g_simulator)
        g_simulator = new GpioSimulator;
    return g_simulator;
}
