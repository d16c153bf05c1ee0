#include "promptdialog.h"
#include "promptmessages.h"
#include "support/modalanswer.h"
#include "systemcontrol.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Which window lies on top is the X server's business, so these cases run on an X server
// of their own (Xvfb, started by main below) without a window manager: that is where
// the stacking a window inherits from its last showing is left as it was. The test looks
// at the screen: where the message lies, the screen must show the message itself.

namespace {

// An Xvfb on a display number it picks itself, so that parallel runs cannot collide;
// it ends with this process, even when the process dies.
class XServer
{
public:
    ~XServer()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }

    // Starts the server and points DISPLAY at it; an empty result means it runs.
    std::string start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return "no pipe";
        pid = fork();
        if (pid < 0)
            return "no fork";
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0 && fds[1] > 2) {
                dup2(quiet, 1);
                dup2(quiet, 2);
            }
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x800x24",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd wait = { fds[0], POLLIN, 0 };
        char c = 0;
        while (poll(&wait, 1, 60000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return "Xvfb did not start (run scripts/install-deps)";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return {};
    }

private:
    pid_t pid = -1;
};

// Pixels in which the screen differs from what the widget draws, where the widget lies.
int pixelsNotShown(QWidget *widget)
{
    const QRect where(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QImage screen = widget->screen()->grabWindow(0, where.x(), where.y(), where.width(), where.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const QImage own = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (screen.size() != own.size())
        return where.width() * where.height();
    int differing = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x)
            differing += screen.pixel(x, y) != own.pixel(x, y);
    }
    return differing;
}

struct Seen
{
    bool exposed = false;
    bool onTop = false;
    int hidden = -1;
    QRect geometry;
};

// Waits until the next message shows on the screen (or gives up after a generous time),
// notes what was seen and answers it with OK.
void lookAndAnswer(Seen *seen)
{
    answerNextModal([seen](QWidget *modal) {
        seen->exposed = QTest::qWaitForWindowExposed(modal);
        seen->geometry = QRect(modal->mapToGlobal(QPoint(0, 0)), modal->size());
        const QDeadlineTimer deadline(10000);
        do {
            seen->hidden = pixelsNotShown(modal);
            seen->onTop = seen->hidden == 0;
            if (!seen->onTop)
                QTest::qWait(50);
        } while (!seen->onTop && !deadline.hasExpired());
        modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
}

} // namespace

class TestPromptStacking : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    // The connected notice has always been shown before the user opens System Set, so
    // its window is older than the dialog's; a message shown over the dialog must still
    // lie on top of it, where it can be read and clicked.
    void messageShownBeforeLiesAboveSystemSet()
    {
        QWidget owner;
        owner.resize(1090, 666);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        PromptDialog prompt(QStringLiteral("错误提示"), QStringLiteral("错误文本"), PromptError, &owner);
        Seen first;
        lookAndAnswer(&first);
        QCOMPARE(prompt.showMessage(Message::Connected), 1);
        QVERIFY(first.exposed && first.onTop);

        SystemControl system;
        Seen over;
        QRect systemGeometry;
        answerNextModal([&](QWidget *modal) {
            if (modal == &system && QTest::qWaitForWindowExposed(&system)) {
                systemGeometry = system.frameGeometry();
                lookAndAnswer(&over);
                prompt.showMessage(Message::FactoryResetDone);
            }
            modal->close();
        });
        system.exec();
        QVERIFY(over.exposed);
        // Only a message that lies wholly over the dialog tells which one is on top.
        QVERIFY2(systemGeometry.contains(over.geometry),
                 qPrintable(QStringLiteral("message at %1,%2 %3x%4")
                                .arg(over.geometry.x())
                                .arg(over.geometry.y())
                                .arg(over.geometry.width())
                                .arg(over.geometry.height())));
        QVERIFY2(over.onTop, qPrintable(QStringLiteral("%1 pixels of the message are not on the screen").arg(over.hidden)));
        QCOMPARE(prompt.parentWidget(), &owner);
    }
};

int main(int argc, char **argv)
{
    XServer server;
    const std::string failure = server.start();
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Nor is there a session bus. Without an address the bus library tries to start one
    // for this display (and leaks when it cannot); with an address that leads nowhere,
    // Qt's accessibility simply finds no bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    // Widgets need no OpenGL; the server offers it, but loading it proves nothing here.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPromptStacking test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_prompt_stacking.moc"
