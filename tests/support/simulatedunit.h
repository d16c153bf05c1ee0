#pragma once

#include "unitfaults.h"
#include "unitlogentry.h"
#include "unitparameterimage.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

class UnitWorker;

// A processor unit of our own for the tests: it runs in a thread of its own on the
// master side of a pseudo-terminal (serial) or behind a TCP server on 127.0.0.1
// (network), answers the greeting and every frame the way the real unit does, from
// a parameter image it keeps up to date, logs what it receives with a time stamp
// and can be told to misbehave (UnitFaults). All functions may be called from any
// thread. Close the link's port before the unit is destroyed: the pseudo-terminal
// is hung up then, and an open port would see a flood of read errors.
class SimulatedUnit
{
public:
    SimulatedUnit();
    ~SimulatedUnit();

    // Starts the unit on a new pseudo-terminal; returns the path of the port the link opens, empty on failure.
    QString startSerial();
    // Starts the unit on a TCP server at 127.0.0.1; returns its port, 0 on failure.
    quint16 startNetwork();

    // The faults the unit shows from its next answer on.
    UnitFaults faults() const;
    void setFaults(const UnitFaults &faults);
    // Shorthand for the silent fault.
    void setSilent(bool silent);

    // Everything received so far, greetings included, oldest first.
    QList<UnitLogEntry> log() const;
    // The frames received so far (greetings left out), oldest first.
    QList<QByteArray> frames() const;
    // The frames received so far with back-to-back copies folded into one: the link
    // repeats a frame until it is answered, and how often depends on the machine.
    QList<QByteArray> distinctFrames() const;
    // How often exactly this frame was received.
    int count(const QByteArray &frame) const;
    // How many greeting requests were received.
    int greetings() const;
    // Frame bytes received since the last greeting request; clearLog keeps counting.
    qint64 frameBytes() const;
    // Whether the unit was started on a pseudo-terminal.
    bool serial() const;
    // Forgets the log and the writes.
    void clearLog();
    // Runs the calling thread's events until n frames were received; false on timeout.
    bool waitForFrames(int n, int timeoutMs = 15000) const;

    // Every write the unit made to the link, oldest first, answers and raw bytes alike:
    // where the line cut its answers.
    QList<QByteArray> writes() const;
    // When each of writes() was made, on now()'s clock: at or before the link can read it.
    QList<qint64> writeTimes() const;
    // Answers line mode has taken that are not yet written whole.
    int answersOnLine() const;
    // Runs the calling thread's events until line mode has written every answer it took; false on timeout.
    bool waitForLineIdle(int timeoutMs = 15000) const;

    // The current parameters.
    UnitParameterImage image() const;
    void setImage(const UnitParameterImage &image);
    // The parameters a recall of user mode m (0..7) loads.
    void setUserMode(int m, const UnitParameterImage &image);
    // Whether the host announced itself (7F) and has not signed off (00) since.
    bool hostOnline() const;

    // Writes bytes to the link unasked, at once.
    void sendRaw(const QByteArray &bytes);
    // Writes bytes to the link unasked every everyMs for forMs, from the unit's own thread,
    // which answers nothing meanwhile: the line stays busy whatever keeps the calling
    // thread from running. Returns when done.
    void sendRawEvery(const QByteArray &bytes, int everyMs, int forMs);
    // Writes the pieces to the link unasked, back to back, each in a write of its own:
    // one answer the line delivers in pieces.
    void sendRawInPieces(const QList<QByteArray> &pieces);
    // Hangs up the line for good, as a bridge pulled out does: an open port then
    // reports a read error on every notification.
    void hangUp();

    // Milliseconds on the monotonic clock of the log's time stamps.
    static qint64 now();

private:
    friend class UnitWorker;
    QByteArray answerFrame(const QByteArray &frame);
    void record(const UnitLogEntry &entry);
    void recordWrite(const QByteArray &bytes);
    void setAnswersOnLine(int n);

    mutable QMutex mutex;
    UnitFaults knobs;
    QList<UnitLogEntry> entries;
    qint64 receivedFrameBytes = 0;
    QList<QByteArray> written;
    QList<qint64> writtenAt;
    int onLine = 0;
    bool onSerialLine = false;
    UnitParameterImage current;
    UnitParameterImage factory;
    UnitParameterImage userModes[8];
    bool online = false;

    QThread thread;
    UnitWorker *worker = nullptr;
};
