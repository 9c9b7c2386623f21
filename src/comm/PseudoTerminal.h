// A pseudo-terminal pair whose master end this process keeps: the other end
// of the line for panelsim and for tests. The slave path is what the tool
// opens as its serial device.
#pragma once

#include <QByteArray>
#include <QString>

namespace comm {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Opens a new pair and puts the master in raw mode (no echo, no line
    // editing). Returns false with a message on failure.
    bool open(QString* error = nullptr);
    void close();
    bool isOpen() const { return m_master >= 0; }

    int masterFd() const { return m_master; }
    QString slavePath() const { return m_slave; }

    // Makes `linkPath` a symbolic link to the slave, replacing an existing
    // link or file of that name atomically (a temporary link renamed over
    // it), never following what is there.
    bool linkTo(const QString& linkPath, QString* error = nullptr);

    // Reads what is available, waiting up to timeoutMs for the first byte;
    // at most maxBytes. Empty on time-out, hang-up or error.
    QByteArray read(int maxBytes, int timeoutMs);
    // Reads until n bytes have come or timeoutMs has passed.
    QByteArray readExactly(int n, int timeoutMs);
    // Reads whatever comes until nothing has come for quietMs.
    QByteArray readUntilQuiet(int quietMs);
    // Writes all bytes (waiting while the slave's input is full); false on error.
    bool write(const QByteArray& bytes);

    // The line settings the slave side last set.
    struct LineSettings {
        int baud = 0;
        int dataBits = 0;
        char parity = 'N';
        int stopBits = 0;
    };
    LineSettings slaveSettings() const;

    // True while some process has the slave open (the master does not
    // report a hang-up).
    bool slaveIsOpen() const;

private:
    int m_master = -1;
    QString m_slave;
};

int baudFromSpeed(unsigned speed);  // a termios speed constant to bits per second (0 if unknown)

}  // namespace comm
