#pragma once

#include <QObject>

class QTimer;

// The keypad's running part: the reader (XKeysReader, one report every 10 ms while a keypad
// is open) and the held function key's repeat (XKeysTimer). An unplugged keypad is switched
// off with one message and the show goes on. app/ creates the one reader. UI thread only.
class KeypadReader final : public QObject
{
    Q_OBJECT
public:
    explicit KeypadReader(QObject *parent = nullptr);
    ~KeypadReader() override;

    void XKeysReader_Timer();
    void setXKeysReaderEnabled(bool enabled);
    bool xkeysReaderEnabled() const;
    // The repeat every intervalMs; an interval of 0 keeps the one set before, and a timer
    // without one stays off.
    void setXKeysTimer(bool enabled, int intervalMs);
    QTimer *XKeysReader() const { return m_reader; }
    QTimer *XKeysTimer() const { return m_repeat; }

private:
    QTimer *m_reader;
    QTimer *m_repeat;
};

// The reader app/ created, nullptr before and after it lives.
KeypadReader *keypadReader();
