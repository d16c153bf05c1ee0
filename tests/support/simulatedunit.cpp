/*
 * Plays the processor unit's side of the link for the tests. Work that touches the link runs in
 * the worker's thread through blocking queued calls, while parameters, faults and logs are shared
 * between the threads under one mutex. For each whole frame the worker first calls answerFrame,
 * which updates the parameters and builds the reply, then record, and only then sends the reply as
 * the faults allow. The mutex is not recursive, so a function that holds it must not call another
 * one that locks it.
 */
#include "simulatedunit.h"

#include "unitworker.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTest>

#include <algorithm>

namespace {
// The length byte counts the payload behind it, so a frame of length 5 is 6 + 1 + 5 = 12 bytes
// long.
constexpr int frameLengthOffset = 6;
constexpr int payloadOffset = 7;
// As a length byte FE is a mark, not a count: 255 payload bytes follow, the command and 254 image
// bytes.
constexpr int fullDownloadMark = 0xFE;
constexpr int fullDownloadCommand = 0x13;
constexpr int userModeCount = 8;
constexpr int ownUserModeSize = 199;

// Reads a missing byte as 0, so short payloads can be tested without size checks; quint8 keeps
// values above 7F from turning negative.
int u8(const QByteArray &bytes, int i)
{
    return i >= 0 && i < bytes.size() ? quint8(bytes.at(i)) : 0;
}

QByteArray acknowledgement(int module, int parameter)
{
    QByteArray ack = QByteArray::fromHex("3582");
    ack.append(char(module));
    ack.append(char(parameter));
    return ack;
}

// The last payload byte is the low byte of the sum of the bytes before it.
bool sumHolds(const QByteArray &payload)
{
    int sum = 0;
    for (int i = 0; i + 1 < payload.size(); ++i)
        sum += u8(payload, i);
    // Example: 04 1B 04 23 holds, as 4 + 27 + 4 = 35 = 23 hex. An empty payload never holds.
    return !payload.isEmpty() && (sum & 0xFF) == u8(payload, payload.size() - 1);
}
} // namespace

SimulatedUnit::SimulatedUnit()
{
    // The worker gets no parent, since an object with a parent cannot be moved to another thread;
    // the destructor deletes it instead.
    worker = new UnitWorker(this);
    worker->moveToThread(&thread);
    thread.start();
}

SimulatedUnit::~SimulatedUnit()
{
    // The worker's notifier, timer and sockets belong to its thread, so they must be closed and
    // deleted there. This has to finish before quit ends the event loop that runs the call.
    QMetaObject::invokeMethod(worker, [this] {
        worker->shutdown();
        delete worker;
    }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

QString SimulatedUnit::startSerial()
{
    QString path;
    // Capturing path by reference works only because the call blocks until the worker has filled
    // it in.
    QMetaObject::invokeMethod(worker, [this, &path] { path = worker->openSerial(); },
                              Qt::BlockingQueuedConnection);
    QMutexLocker locker(&mutex);
    onSerialLine = !path.isEmpty();
    return path;
}

quint16 SimulatedUnit::startNetwork()
{
    quint16 port = 0;
    QMetaObject::invokeMethod(worker, [this, &port] { port = worker->listen(); },
                              Qt::BlockingQueuedConnection);
    return port;
}

UnitFaults SimulatedUnit::faults() const
{
    QMutexLocker locker(&mutex);
    return knobs;
}

void SimulatedUnit::setFaults(const UnitFaults &faults)
{
    QMutexLocker locker(&mutex);
    knobs = faults;
}

void SimulatedUnit::setSilent(bool silent)
{
    QMutexLocker locker(&mutex);
    knobs.silent = silent;
}

QList<UnitLogEntry> SimulatedUnit::log() const
{
    QMutexLocker locker(&mutex);
    return entries;
}

QList<QByteArray> SimulatedUnit::frames() const
{
    QList<QByteArray> result;
    // Walks a copy taken by log(), so the worker can go on recording. Locking here as well would
    // deadlock inside log().
    for (const UnitLogEntry &entry : log()) {
        if (!entry.greeting)
            result.append(entry.bytes);
    }
    return result;
}

QList<QByteArray> SimulatedUnit::distinctFrames() const
{
    QList<QByteArray> result;
    for (const QByteArray &frame : frames()) {
        // Only neighbours are folded: A A B A becomes A B A.
        if (result.isEmpty() || result.last() != frame)
            result.append(frame);
    }
    return result;
}

int SimulatedUnit::count(const QByteArray &frame) const
{
    const QList<QByteArray> received = frames();
    return int(std::count(received.cbegin(), received.cend(), frame));
}

int SimulatedUnit::greetings() const
{
    const QList<UnitLogEntry> all = log();
    return int(std::count_if(all.cbegin(), all.cend(),
                             [](const UnitLogEntry &entry) { return entry.greeting; }));
}

qint64 SimulatedUnit::frameBytes() const
{
    QMutexLocker locker(&mutex);
    return receivedFrameBytes;
}

bool SimulatedUnit::serial() const
{
    QMutexLocker locker(&mutex);
    return onSerialLine;
}

void SimulatedUnit::clearLog()
{
    QMutexLocker locker(&mutex);
    // Writes and their times go under the same lock, so the two lists keep matching indexes.
    entries.clear();
    written.clear();
    writtenAt.clear();
}

bool SimulatedUnit::waitForFrames(int n, int timeoutMs) const
{
    // Counts from the last clearLog, not from the start of the wait: frames already logged count
    // towards n.
    return QTest::qWaitFor([&] { return frames().size() >= n; }, timeoutMs);
}

QList<QByteArray> SimulatedUnit::writes() const
{
    QMutexLocker locker(&mutex);
    return written;
}

QList<qint64> SimulatedUnit::writeTimes() const
{
    QMutexLocker locker(&mutex);
    return writtenAt;
}

int SimulatedUnit::answersOnLine() const
{
    QMutexLocker locker(&mutex);
    return onLine;
}

bool SimulatedUnit::waitForLineIdle(int timeoutMs) const
{
    // Outside line mode the count stays 0 and this returns at once, even if a late or split answer
    // is still to come.
    return QTest::qWaitFor([&] { return answersOnLine() == 0; }, timeoutMs);
}

UnitParameterImage SimulatedUnit::image() const
{
    QMutexLocker locker(&mutex);
    return current;
}

void SimulatedUnit::setImage(const UnitParameterImage &image)
{
    QMutexLocker locker(&mutex);
    current = image;
}

void SimulatedUnit::setUserMode(int m, const UnitParameterImage &image)
{
    QMutexLocker locker(&mutex);
    if (m >= 0 && m < userModeCount)
        userModes[m] = image;
}

bool SimulatedUnit::hostOnline() const
{
    QMutexLocker locker(&mutex);
    return online;
}

void SimulatedUnit::sendRaw(const QByteArray &bytes)
{
    QMetaObject::invokeMethod(worker, [this, bytes] { worker->writeOut(bytes); },
                              Qt::BlockingQueuedConnection);
}

void SimulatedUnit::sendRawEvery(const QByteArray &bytes, int everyMs, int forMs)
{
    QMetaObject::invokeMethod(worker, [this, bytes, everyMs, forMs] {
        QElapsedTimer clock;
        clock.start();
        // With everyMs 30 and forMs 100, writes start at about 0, 30, 60 and 90 ms. The sleep
        // after the last one still runs, so the call returns at about 120 ms.
        while (clock.elapsed() < forMs) {
            worker->writeOut(bytes);
            QThread::msleep(everyMs);
        }
    }, Qt::BlockingQueuedConnection);
}

void SimulatedUnit::sendRawInPieces(const QList<QByteArray> &pieces)
{
    // All pieces go out in one job, so the worker handles no input and starts no answer between
    // them.
    QMetaObject::invokeMethod(worker, [this, pieces] {
        for (const QByteArray &piece : pieces)
            worker->writeOut(piece);
    }, Qt::BlockingQueuedConnection);
}

void SimulatedUnit::hangUp()
{
    QMetaObject::invokeMethod(worker, [this] { worker->shutdown(); }, Qt::BlockingQueuedConnection);
}

qint64 SimulatedUnit::now()
{
    // Started by the first call and shared by all units, so their time stamps can be compared.
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

void SimulatedUnit::record(const UnitLogEntry &entry)
{
    QMutexLocker locker(&mutex);
    entries.append(entry);
    // A greeting starts a new session of the link: its frames are counted from there,
    // as the link probe counts what the link writes.
    receivedFrameBytes = entry.greeting ? 0 : receivedFrameBytes + entry.bytes.size();
    // The end includes the entry itself: after a greeting, which ends at 0, frames of 9 and 12
    // bytes end at 9 and 21.
    entries.last().end = receivedFrameBytes;
}

void SimulatedUnit::recordWrite(const QByteArray &bytes)
{
    // The worker calls this before it hands the bytes to the link, so the time is never later than
    // the write.
    QMutexLocker locker(&mutex);
    written.append(bytes);
    writtenAt.append(now());
}

void SimulatedUnit::setAnswersOnLine(int n)
{
    QMutexLocker locker(&mutex);
    onLine = n;
}

// The unit's answer to one whole frame; empty when it answers nothing.
QByteArray SimulatedUnit::answerFrame(const QByteArray &frame)
{
    // Held for the whole frame, so another thread sees the parameters either before or after it,
    // never half changed.
    QMutexLocker locker(&mutex);
    const int length = u8(frame, frameLengthOffset);
    const QByteArray p = frame.mid(payloadOffset);
    const int module = u8(p, 0);
    const int parameter = u8(p, 1);

    // The full download, sign-on, block request and user-mode recall come before the sum check and
    // are answered whatever their last byte is.
    if (length == fullDownloadMark) {
        if (module != fullDownloadCommand)
            return QByteArray();
        current.setBytes(p.mid(1));
        return acknowledgement(fullDownloadCommand, fullDownloadMark);
    }
    if (length == 2 && module == 1) {
        // Any parameter other than 7F takes the host offline, and is acknowledged as well.
        online = parameter == 0x7F;
        return acknowledgement(1, parameter);
    }
    // The fourth payload byte is the block number; outside 1..5 the block is empty and nothing is
    // answered.
    if (length == 5 && module == 0 && parameter == 0 && u8(p, 2) == 0x10)
        return current.uploadBlock(u8(p, 3));
    if (length == 5 && module == 9 && u8(p, 2) == 0x10) {
        if (parameter >= userModeCount)
            return QByteArray();
        // The load leaves the current-mode byte alone, so it is set separately, before the upload
        // is built.
        current.loadUserMode(userModes[parameter]);
        current.setByte(UnitParameterImage::CurrentModeOffset, parameter);
        // The count runs down in the shared faults: at 1 this answer still has userModeSize and
        // the next one 199 bytes.
        int size = knobs.userModeSize;
        if (knobs.userModeSizeCount == 0)
            size = ownUserModeSize;
        else if (knobs.userModeSizeCount > 0)
            --knobs.userModeSizeCount;
        // A size of 160 cuts the 199 bytes; 210 keeps them and adds 11 zeros.
        QByteArray upload = current.userModeUpload(parameter).left(size);
        return upload.append(QByteArray(size - upload.size(), '\0'));
    }
    // From here on a wrong sum gets no answer and changes nothing.
    if (!sumHolds(p))
        return QByteArray();
    // Needs its own case ahead of the general one, because the reply carries the mode's ten values
    // instead of a plain acknowledgement.
    if (length == 4 && module == 4 && parameter == 0x1B) {
        current.setByte(UnitParameterImage::EffectModeOffset, u8(p, 2));
        return current.effectModeAnswer(u8(p, 2));
    }
    // The payload is 08 FF 07, as 8 + 255 = 107 hex. The reset also restores the key shift and
    // equaliser mode, but leaves the stored user modes as they are.
    if (length == 3 && module == 8 && parameter == 0xFF) {
        current = factory;
        return acknowledgement(8, 0xFF);
    }
    if (length < 4)
        return QByteArray();
    // Parameters the unit does not keep (bypass, equaliser reset ...) are acknowledged all the same.
    current.applyParameter(p);
    return acknowledgement(module, parameter);
}
