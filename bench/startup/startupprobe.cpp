// Linked into both start-up programs. When the application object exists it watches for
// the first top-level window to be exposed; once that first frame has been painted it
// prints one line on stdout and ends the process at once:
//     shown cpu_ms=<user+system CPU of all threads> maxrss_kb=<peak resident set>
// The runner measures the wall time from starting the process to reading that line.
//
// With VORLUNE_SHOTS=<folder> the panel's program instead grabs the window once per
// tab (<folder>/tab<k>.png) before ending, for comparing looks between two builds.

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace {

void reportAndExit()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    std::printf("shown cpu_ms=%.1f maxrss_kb=%ld\n", cpuMs, usage.ru_maxrss);
    std::fflush(stdout);
    // Skip destructors and the panel's close confirmation: only the start counts.
    _exit(0);
}

QWidget *shownTopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed())
            return w;
    }
    return nullptr;
}

void settle()
{
    // Let queued refreshes, layouts and paints run, then give the X server time to
    // have the frame on screen.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        usleep(20000);
    }
    QApplication::processEvents();
}

void grabTabsAndExit(const QString &folder)
{
    QWidget *window = shownTopLevel();
    auto *tabs = window ? window->findChild<QTabWidget *>(QStringLiteral("tabWidget")) : nullptr;
    if (!tabs) {
        std::fprintf(stderr, "no tab widget to grab\n");
        _exit(1);
    }
    QDir().mkpath(folder);
    for (int k = 0; k < tabs->count(); ++k) {
        tabs->setCurrentIndex(k);
        settle();
        const QPixmap shot = window->screen()->grabWindow(window->winId());
        shot.save(QDir(folder).filePath(QStringLiteral("tab%1.png").arg(k)));
    }
    reportAndExit();
}

class FirstExposeWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!done && event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                done = true;
                // The expose event paints and flushes the window; report after it.
                QTimer::singleShot(0, [] {
                    const QString shots = qEnvironmentVariable("VORLUNE_SHOTS");
                    if (shots.isEmpty())
                        reportAndExit();
                    else
                        grabTabsAndExit(shots);
                });
            }
        }
        return false;
    }

private:
    bool done = false;
};

void installWatcher()
{
    qApp->installEventFilter(new FirstExposeWatcher(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installWatcher)
