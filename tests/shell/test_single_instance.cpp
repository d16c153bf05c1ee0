#include "qsingleapplication.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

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

    QString socketPath() const { return QSingleApplication::serverName(tmpDir); }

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
        probe.connectToServer(socketPath());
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
        QVERIFY(socketPath().startsWith(tmpDir + QLatin1Char('/')));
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
        Instance *first = start({});
        QVERIFY(first);
        QTRY_VERIFY_WITH_TIMEOUT(listening(), 60000);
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
        QVERIFY(!socketPath().startsWith(tmpDir));
        QVERIFY(QFile::encodeName(socketPath()).size() < 100);
        QCOMPARE(QSingleApplication::serverName(tmpDir), socketPath());
        QVERIFY(QSingleApplication::serverName(tmpDir + QLatin1Char('x')) != socketPath());

        Instance *first = start({});
        QVERIFY(first);
        QTRY_VERIFY_WITH_TIMEOUT(listening(), 60000);
        handOver(first, QStringLiteral("deep"));
        first->process->kill();
        QVERIFY(first->process->waitForFinished(10000));
        QFile::remove(socketPath());
    }

    void socketIsOwnerOnly()
    {
        Instance *first = start({});
        QVERIFY(first);
        QTRY_VERIFY_WITH_TIMEOUT(listening(), 60000);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(socketPath()).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        QCOMPARE(info.st_uid, ::getuid());
    }

    void staleSocketOfKilledInstanceIsRecovered()
    {
        Instance *killed = start({});
        QVERIFY(killed);
        QTRY_VERIFY_WITH_TIMEOUT(listening(), 60000);
        killed->process->kill();
        QVERIFY(killed->process->waitForFinished(10000));
        QVERIFY(QFile::exists(socketPath()));
        QVERIFY(!listening());

        Instance *next = start({});
        QVERIFY(next);
        QTRY_VERIFY_WITH_TIMEOUT(listening(), 60000);
        QVERIFY(running(next));
        handOver(next, QStringLiteral("xyz"));
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
