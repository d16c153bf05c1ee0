#include "qsingleapplication.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// The directory a process made its listening local socket in, as the kernel reports it:
// the inodes of the sockets among its descriptors, looked up in the kernel's table of
// local sockets (a listening one carries the accept flag 00010000 and the path it was
// bound to). An owner-only server is bound in a hidden temporary directory and then
// moved beside it, so the directory above that one is taken. Empty when it listens on none.
QString listeningSocketDir(qint64 pid)
{
    QSet<QByteArray> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        const QByteArray text(target, n > 0 ? int(n) : 0);
        if (text.startsWith("socket:["))
            inodes.insert(text.mid(8, text.size() - 9));
    }
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return QString();
    table.readLine(); // Num RefCount Protocol Flags Type St Inode Path
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 8 || fields.at(3) != "00010000" || !inodes.contains(fields.at(6)))
            continue;
        QDir dir = QFileInfo(QFile::decodeName(fields.at(7))).dir();
        if (dir.dirName().startsWith(QLatin1Char('.')))
            dir.cdUp();
        return dir.absolutePath();
    }
    return QString();
}

// The inodes of the local sockets of this user in dir, by inode.
QHash<quint64, QString> socketsIn(const QString &dir)
{
    QHash<quint64, QString> sockets;
    for (const QString &name : QDir(dir).entryList(QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = dir + QLatin1Char('/') + name;
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode)
            && info.st_uid == ::getuid())
            sockets.insert(quint64(info.st_ino), path);
    }
    return sockets;
}
} // namespace

// Real program instances. Each case gives its instances a temporary directory of its
// own and a working directory without settings.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    struct Instance
    {
        std::unique_ptr<QProcess> process;
        QByteArray log;
    };

    std::unique_ptr<QTemporaryDir> socketDir;
    std::unique_ptr<QTemporaryDir> workDir;
    std::vector<std::unique_ptr<Instance>> instances;
    // The instances' TMPDIR: the temporary directory itself or a directory deep inside it.
    QString tmpDir;
    // Where the instance last started was found listening.
    QString socketPath;

    // Starts an instance and waits until it listens: socketPath is then the socket it
    // made, found where the system says it made one, the one socket there that did not
    // exist before.
    Instance *startListening()
    {
        const QStringList places = { tmpDir, QStringLiteral("/tmp") };
        QHash<QString, QHash<quint64, QString>> before;
        for (const QString &place : places)
            before.insert(place, socketsIn(place));
        Instance *i = start({});
        if (!i)
            return nullptr;
        QString dir;
        QStringList made;
        const bool found = QTest::qWaitFor([&] {
            dir = listeningSocketDir(i->process->processId());
            made.clear();
            const QHash<quint64, QString> now = socketsIn(dir);
            for (auto it = now.cbegin(); !dir.isEmpty() && it != now.cend(); ++it) {
                if (!before.value(dir).contains(it.key()))
                    made << it.value();
            }
            return made.size() == 1;
        }, 60000);
        if (!found) {
            qWarning() << "new sockets in" << dir << made;
            return nullptr;
        }
        socketPath = made.first();
        return i;
    }

    Instance *start(const QStringList &args)
    {
        auto instance = std::make_unique<Instance>();
        auto *p = new QProcess;
        instance->process.reset(p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmpDir);
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(workDir->path());
        p->setProgram(QStringLiteral(VORLUNE_BINARY));
        p->setArguments(args);
        Instance *raw = instance.get();
        connect(p, &QProcess::readyReadStandardError, p, [raw]() { raw->log += raw->process->readAllStandardError(); });
        p->start();
        instances.push_back(std::move(instance));
        return p->waitForStarted(30000) ? raw : nullptr;
    }

    // Someone listens on the socket (the probe itself hands over an empty text).
    bool listening() const
    {
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        return probe.waitForConnected(200);
    }

    static bool running(Instance *i) { return i->process->state() == QProcess::Running; }

    // The hand-over of a later start: it ends by itself with exit code 0 and the running
    // instance receives its last argument.
    void handOver(Instance *first, const QString &argument)
    {
        Instance *later = start({ QStringLiteral("ignored"), argument });
        QVERIFY(later);
        QVERIFY(later->process->waitForFinished(60000));
        QCOMPARE(later->process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->process->exitCode(), 0);
        QVERIFY(running(first));
        // The running instance reads it once its event loop runs, after the whole
        // interface is built (slow under the sanitizers).
        QTRY_VERIFY_WITH_TIMEOUT(first->log.contains(argument.toUtf8()), 60000);
    }

private slots:
    void init()
    {
        socketDir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/vorlune-XXXXXX"));
        workDir = std::make_unique<QTemporaryDir>();
        QVERIFY(socketDir->isValid() && workDir->isValid());
        tmpDir = socketDir->path();
        socketPath.clear();
    }
    void cleanup()
    {
        for (auto &i : instances) {
            if (i->process->state() != QProcess::NotRunning) {
                i->process->kill();
                i->process->waitForFinished(10000);
            }
        }
        instances.clear();
    }

    void secondInstanceHandsOverAndExits()
    {
        Instance *first = startListening();
        QVERIFY(first);
        // In the instance's own temporary directory.
        QCOMPARE(QFileInfo(socketPath).absolutePath(), tmpDir);
        QVERIFY(listening());
        handOver(first, QStringLiteral("abc"));
        handOver(first, QStringLiteral("second-call"));
        // The link's thread starts after the application object, so Qt has nothing to say.
        QVERIFY2(!first->log.contains("QEventLoop"), first->log.constData());
    }

    // A TMPDIR too deep for a local socket's path: the instances meet at a short path
    // elsewhere, and a second start still hands over instead of running beside the first.
    void longTemporaryDirectory()
    {
        tmpDir = socketDir->path() + QLatin1Char('/') + QString(60, QLatin1Char('d')) + QLatin1Char('/')
            + QString(60, QLatin1Char('e'));
        QVERIFY(QDir().mkpath(tmpDir));
        QVERIFY(QFile::encodeName(tmpDir).size() >= int(sizeof(sockaddr_un::sun_path)));

        Instance *first = startListening();
        QVERIFY(first);
        QVERIFY(!socketPath.startsWith(tmpDir));
        QVERIFY(QFile::encodeName(socketPath).size() < int(sizeof(sockaddr_un::sun_path)));
        // Another deep directory meets elsewhere.
        QVERIFY(QSingleApplication::serverName(tmpDir + QLatin1Char('x')) != socketPath);
        QVERIFY(listening());
        handOver(first, QStringLiteral("deep"));
        first->process->kill();
        QVERIFY(first->process->waitForFinished(10000));
        QFile::remove(socketPath);
    }

    void socketIsOwnerOnly()
    {
        Instance *first = startListening();
        QVERIFY(first);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(socketPath).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        QCOMPARE(info.st_uid, ::getuid());
    }

    void staleSocketOfKilledInstanceIsRecovered()
    {
        Instance *killed = startListening();
        QVERIFY(killed);
        const QString stale = socketPath;
        killed->process->kill();
        QVERIFY(killed->process->waitForFinished(10000));
        QVERIFY(QFile::exists(stale));
        QVERIFY(!listening());

        Instance *next = startListening();
        QVERIFY(next);
        // At the path the killed one left behind.
        QCOMPARE(socketPath, stale);
        QVERIFY(running(next));
        handOver(next, QStringLiteral("xyz"));
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
