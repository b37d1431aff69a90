#include "platform/midi/Midi.h"

namespace midi {

namespace {

// Data bytes a status asks for; -1 for a status whose message is dropped.
int dataLength(std::uint8_t status)
{
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 1;
    case 0xF0: break;
    default: return 2;
    }
    switch (status) {
    case 0xF1:
    case 0xF3: return 1;
    case 0xF2: return 2;
    case 0xF6: return 0;
    default: return -1;   // F0 and F7 are handled apart; F4 and F5 are undefined
    }
}

} // namespace

bool MessageParser::take(std::uint8_t byte, ShortMessage &out)
{
    if (byte >= 0xF8) {
        // Real-time: a message of its own, even between the bytes of another. F9 and FD are
        // undefined.
        if (byte == 0xF9 || byte == 0xFD)
            return false;
        out = ShortMessage{byte, 0, 0};
        return true;
    }
    if (byte & 0x80) {
        m_have = 0;
        m_inSysex = byte == 0xF0;
        if (byte < 0xF0) {
            m_status = m_running = byte;
            m_need = dataLength(byte);
            return false;
        }
        // System messages end running status; only the defined common ones are gathered.
        m_running = 0;
        m_status = 0;
        const int need = dataLength(byte);
        if (need == 0) {
            out = ShortMessage{byte, 0, 0};
            return true;
        }
        if (need > 0) {
            m_status = byte;
            m_need = need;
        }
        return false;
    }
    if (m_inSysex)
        return false;
    if (m_status == 0) {
        if (m_running == 0)
            return false;   // a data byte nobody asked for
        m_status = m_running;
        m_need = dataLength(m_running);
        m_have = 0;
    }
    m_data[m_have++] = byte;
    if (m_have < m_need)
        return false;
    out = ShortMessage{m_status, m_data[0], m_need == 2 ? m_data[1] : std::uint8_t(0)};
    m_have = 0;
    // A channel status stays for the data that may follow; a system one is done.
    if (m_status >= 0xF0)
        m_status = 0;
    return true;
}

} // namespace midi
