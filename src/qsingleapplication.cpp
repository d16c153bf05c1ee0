#include "qsingleapplication.h"

#include "data/debuglog.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>
#include <QTextStream>
#include <QTimer>

#include <QCryptographicHash>
#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {
const QString instanceOrganisation = QStringLiteral("olvex");
const QString instanceApplication = QStringLiteral("Vorlune V5.1_ChEn_v2.1");
constexpr int connectTimeoutMs = 1000;
constexpr int writeTimeoutMs = 30000;
// A peer that neither sends nor hangs up is dropped after this long.
constexpr int peerLifetimeMs = 1000;
#ifdef Q_OS_UNIX
// Room for a local socket's path, its terminating zero included.
constexpr int socketPathLimit = int(sizeof(sockaddr_un::sun_path));
constexpr int shortTagLength = 24;
#endif

QString userTag()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}
} // namespace

QSingleApplication::QSingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setOrganizationName(instanceOrganisation);
    setApplicationName(instanceApplication);
    const QString name = serverName();
    if (handOverToRunningInstance(name))
        running = true;
    else
        listenAsFirstInstance(name);
}

bool QSingleApplication::isRunning() const
{
    return running;
}

QString QSingleApplication::serverName(const QString &tempDir)
{
    const QString path = tempDir + QLatin1Char('/') + instanceOrganisation + instanceApplication
        + QLatin1Char('-') + userTag();
#ifdef Q_OS_UNIX
    // A path the system cannot bind would let every start run as the first instance.
    if (QFile::encodeName(path).size() >= socketPathLimit) {
        const QByteArray tag = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex();
        return QStringLiteral("/tmp/vorlune-") + QString::fromLatin1(tag.left(shortTagLength));
    }
#endif
    return path;
}

bool QSingleApplication::handOverToRunningInstance(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name, QIODevice::ReadWrite);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    const QStringList args = arguments();
    QTextStream stream(&socket);
    stream << (args.size() >= 2 ? args.last() : QString());
    stream.flush();
    socket.waitForBytesWritten(writeTimeoutMs);
    return true;
}

void QSingleApplication::listenAsFirstInstance(const QString &name)
{
    localServer = new QLocalServer(this);
    // Owner-only socket: another user can neither reach nor replace this instance.
    localServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(localServer, &QLocalServer::newConnection, this, &QSingleApplication::newLocalConnection);
    if (localServer->listen(name))
        return;
    // A crashed instance may have left its socket behind.
    if (localServer->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(name);
        if (localServer->listen(name))
            return;
    }
    VDEBUG << "单实例监听失败：" << localServer->errorString();
}

// The peer's argument is read as it arrives, never waited for: the GUI thread keeps running.
void QSingleApplication::newLocalConnection()
{
    QLocalSocket *socket = localServer->nextPendingConnection();
    if (!socket)
        return;
    connect(socket, &QLocalSocket::readyRead, socket, [socket]() {
        VDEBUG << "另一实例的参数：" << QString::fromUtf8(socket->readAll());
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(peerLifetimeMs, socket, &QObject::deleteLater);
    emit activateWindow();
}
