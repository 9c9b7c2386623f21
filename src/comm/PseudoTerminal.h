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
    bool Open(QString* error = nullptr);
    void Close();
    bool IsOpen() const { return master_ >= 0; }

    int MasterFd() const { return master_; }
    QString SlavePath() const { return slave_; }

    // Makes `linkPath` a symbolic link to the slave, replacing an existing
    // link or file of that name atomically (a temporary link renamed over
    // it), never following what is there.
    bool LinkTo(const QString& linkPath, QString* error = nullptr);

    // Reads what is available, waiting up to timeoutMs for the first byte;
    // at most maxBytes. Empty on time-out, hang-up or error.
    QByteArray Read(int maxBytes, int timeoutMs);
    // Reads until n bytes have come or timeoutMs has passed.
    QByteArray ReadExactly(int n, int timeoutMs);
    // Reads whatever comes until nothing has come for quietMs.
    QByteArray ReadUntilQuiet(int quietMs);
    // Writes all bytes (waiting while the slave's input is full); false on error.
    bool Write(const QByteArray& bytes);

    // The line settings the slave side last set.
    struct LineSettings {
        int baud = 0;
        int dataBits = 0;
        char parity = 'N';
        int stopBits = 0;
    };
    LineSettings SlaveSettings() const;

    // True while some process has the slave open (the master does not
    // report a hang-up).
    bool SlaveIsOpen() const;

private:
    int master_ = -1;
    QString slave_;
};

int BaudFromSpeed(unsigned speed);  // a termios speed constant to bits per second (0 if unknown)

}  // namespace comm
