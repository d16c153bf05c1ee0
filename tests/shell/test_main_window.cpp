/*
 * Checks the main window from outside: start language, window states, moves, and what closing
 * asks, sends and waits for. Closing blocks in a message box, so a case that closes the window
 * first registers a callback, which picks a button through answerBox while the close call is still
 * running. Sign-off is checked at two depths: once as the arguments of the window's write signal,
 * once as the frame a simulated serial unit receives. The language index, the installed translator
 * and the working directory belong to the whole process, so cases must put them back for the next
 * one.
 */
#include "data/alldata.h"
#include "mainwindow.h"
#include "support/modalanswer.h"
#include "support/linkprobe.h"
#include "support/simulatedunit.h"
#include "title.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {
// Clicks the button of the box that reads text; Return presses the default button.
void answerBox(QWidget *w, const QString &text)
{
    // A widget of another type gives null here. The checks in this helper end only the helper, so
    // the calling case runs on with the failure recorded.
    auto *box = qobject_cast<QMessageBox *>(w);
    QVERIFY(box);
    if (text == QLatin1String("Return")) {
        QTest::keyClick(box, Qt::Key_Return);
        return;
    }
    // The match is on the exact visible text, so callers must pass the label in the language
    // currently installed: "取消" without a translator, "cancel" in English.
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == text) {
            b->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + text));
}

QString storedLanguage()
{
    QString value;
    readSetting(settingsFilePath, QStringLiteral("language"), value);
    return value;
}
} // namespace

// Qt Test runs init and cleanup around every data row too, so no row sees the settings file of the
// row before.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir *workDir = nullptr;
    QString originalDir;

private slots:
    // Every case starts in an empty working directory of its own, without translation.
    void init()
    {
        originalDir = QDir::currentPath();
        workDir = new QTemporaryDir;
        QVERIFY(workDir->isValid());
        QDir::setCurrent(workDir->path());
        languageIndex = 0;
    }
    void cleanup()
    {
        // Leave the directory before deleting it, since some platforms refuse to remove the
        // current one.
        QDir::setCurrent(originalDir);
        delete workDir;
        workDir = nullptr;
    }

    void startLanguage_data()
    {
        QTest::addColumn<QString>("stored"); // "-" no settings file, "~" a file without the key
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("system"); // QLabel "系统"
        QTest::addColumn<QString>("restored"); // QLabel "恢复成功！": only ch.qm changes it
        QTest::newRow("no settings file") << "-" << 1 << "System" << "Restore success!";
        QTest::newRow("file without the key") << "~" << 1 << "System" << "Restore success!";
        // "系统" reads the same with the Chinese translation and with none. The last column tells
        // them apart: 0 gives "恢复成功呢！", while 5 keeps the source text "恢复成功！".
        QTest::newRow("0 Chinese") << "0" << 0 << "系统" << "恢复成功呢！";
        QTest::newRow("1 English") << "1" << 1 << "System" << "Restore success!";
        QTest::newRow("5 no translation") << "5" << 5 << "系统" << "恢复成功！";
        QTest::newRow("not a number reads as 0") << "abc" << 0 << "系统" << "恢复成功呢！";
    }
    void startLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(int, index);
        QFETCH(QString, system);
        QFETCH(QString, restored);
        // "~" writes an unrelated key so that the file exists without a language; "-" matches
        // neither branch and leaves the directory empty.
        if (stored == QLatin1String("~"))
            QVERIFY(writeSetting(settingsFilePath, QStringLiteral("other"), QStringLiteral("1")));
        else if (stored != QLatin1String("-"))
            QVERIFY(writeSetting(settingsFilePath, QStringLiteral("language"), stored));
        // Owns the translator, so it is deleted even when a check below returns early.
        QObject owner;
        QTranslator *translator = MainWindow::installStartLanguage(&owner);
        QVERIFY(translator);
        QCOMPARE(translator->parent(), &owner);
        QCOMPARE(languageIndex, index);
        QCOMPARE(QLabel::tr("系统"), system);
        QCOMPARE(QLabel::tr("恢复成功！"), restored);
        // Later rows expect source texts unless their own translation is loaded, so this one must
        // not stay installed.
        QCoreApplication::removeTranslator(translator);
    }

    void windowChange()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.windowChange(2);
        QVERIFY(w.isMaximized());
        w.windowChange(3);
        QVERIFY(!w.isMaximized());
        QVERIFY(w.isVisible());
        // Codes outside the known range, here 4 and -1, must leave the state as code 3 set it.
        const Qt::WindowStates before = w.windowState();
        w.windowChange(4);
        w.windowChange(-1);
        QCOMPARE(w.windowState(), before);
        QVERIFY(w.isVisible());
        w.windowChange(1);
        QVERIFY(w.isMinimized());
    }

    // Building the window fills the store and loads the icon font.
    void frameSizeAndStore()
    {
        MainWindow w;
        QCOMPARE(iconFont.family(), QStringLiteral("vorlune-icons"));
        QCOMPARE(eqChannels[ChannelSurround].bandCount, 5);
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w.size(), QSize(1090, 666));
        QVERIFY(w.findChild<Title *>());
    }

    void titlePullMovesWindow()
    {
        MainWindow w;
        w.move(200, 150);
        // The point is an offset, not a target: 200 + 10 = 210 and 150 - 5 = 145.
        w.titlePull(QPoint(10, -5));
        QCOMPARE(w.frameGeometry().topLeft(), QPoint(210, 145));
    }

    // The title bar's requests reach the window.
    void titleBarDrivesWindow()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Clicking the real button, not calling windowChange, also tests the connection between
        // title bar and window.
        w.findChild<Title *>()->findChild<QAbstractButton *>(QStringLiteral("pushButton_Max"))->click();
        QVERIFY(w.isMaximized());
    }

    void closeAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Cancel") << "取消" << false;
        QTest::newRow("Return presses Cancel") << "Return" << false;
        QTest::newRow("OK") << "确定" << true;
    }
    void closeAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
        // Must come before close(), which does not return until the box is answered.
        auto answered = answerNextModal([answer](QWidget *box) { answerBox(box, answer); });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(w.close(), closes);
        QVERIFY(*answered);
        QCOMPARE(w.isVisible(), !closes);
        if (!closes) {
            QCOMPARE(writes.count(), 0);
            return;
        }
        // The clock also counts the time the box was open, so this is only a lower bound;
        // closeSignsOffAtTheUnit measures from the signal itself.
        QVERIFY(clock.elapsed() >= MainWindow::closeWaitMs);
        QCOMPARE(writes.count(), 1);
        // The first argument is the expected answer and the second the frame to send, the same
        // order probe.write takes.
        QCOMPARE(writes.at(0).at(0).toByteArray(), QByteArray::fromHex("35820100"));
        QCOMPARE(writes.at(0).at(1).toByteArray(), frameHeader + QByteArray::fromHex("020100"));
    }

    // With a serial link open, Cancel sends nothing; OK signs the computer off at the
    // unit while the window waits, and closes no sooner than the wait.
    void closeSignsOffAtTheUnit()
    {
        SimulatedUnit unit;
        const QString path = unit.startSerial();
        QVERIFY(!path.isEmpty());
        LinkProbe probe;
        QVERIFY(probe.openSerial(path));
        // Puts the host online first; otherwise the offline check at the end would prove nothing.
        probe.write(buildExpected(ModuleHost, AckHostState, HostOnline, 255),
                    buildFrame(FrameHostState, ModuleHost, HostOnline, -1, -1, -1, -1, -1, -1));
        QVERIFY(unit.waitForFrames(1));
        // Both the frame and its answer must be through before the log is cleared, or sign-on
        // traffic could be counted as sent by the closing window.
        QVERIFY(probe.waitForAnswers(1));
        QVERIFY(unit.hostOnline());
        unit.clearLog();

        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        answerNextModal([](QWidget *box) { answerBox(box, QStringLiteral("取消")); });
        QVERIFY(!w.close());
        // Gives a frame sent by mistake time to arrive before the log is checked for being empty.
        QTest::qWait(400);
        LinkProbe::sync();
        QVERIFY(unit.frames().isEmpty());
        QVERIFY(w.isVisible());

        answerNextModal([](QWidget *box) { answerBox(box, QStringLiteral("确定")); });
        // Stays -1 if the signal is never emitted. Both times come from the simulated unit's
        // clock, so they can be subtracted.
        qint64 handedOver = -1;
        connect(&w, &MainWindow::CommunicationWrite, &w, [&handedOver] { handedOver = SimulatedUnit::now(); });
        QVERIFY(w.close());
        const qint64 closed = SimulatedUnit::now();
        // The sign-off went to the link before the whole wait, which the link thread has
        // to send it (how much of the wait that takes depends on the machine).
        QVERIFY(handedOver >= 0);
        QVERIFY(closed - handedOver >= MainWindow::closeWaitMs);
        QVERIFY(unit.waitForFrames(1));
        // Repeats are folded together because the link may send a frame again before it reads the
        // answer.
        QCOMPARE(unit.distinctFrames(), QList<QByteArray> { frameHeader + QByteArray::fromHex("020100") });
        QVERIFY(!unit.hostOnline());
        probe.close();
    }

    void closeFromTitleBarAsks()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QString question;
        answerNextModal([&question](QWidget *box) {
            question = qobject_cast<QMessageBox *>(box)->text();
            answerBox(box, QStringLiteral("取消"));
        });
        // Code 0 takes the same path as close(), and returns only after the box is answered, so
        // question is filled by the next line.
        w.windowChange(0);
        QCOMPARE(question, QStringLiteral("\n你确定要退出系统？\n"));
        QVERIFY(w.isVisible());
    }

    void languageChangeToEnglish()
    {
        MainWindow w;
        w.setWindowTitle(QStringLiteral("Vorlune"));
        auto *translator = new QTranslator(&w);
        w.setTranslator(translator);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.LanguageChange(1);
        QCOMPARE(storedLanguage(), QStringLiteral("1"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Vorlune"));

        QString title, text;
        QStringList buttons;
        // This w is the message box and hides the window of the same name. Texts are copied before
        // the click, while the box is still open.
        answerNextModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            answerBox(box, QStringLiteral("cancel"));
        });
        w.windowChange(0);
        QCOMPARE(title, QStringLiteral("System"));
        QCOMPARE(text, QStringLiteral("\nWhether to exit the program!\n"));
        // The list comparison fixes the order as well as the labels.
        QCOMPARE(buttons, (QStringList { QStringLiteral("OK"), QStringLiteral("cancel") }));

        // No translation for 2: the texts stay, the setting is written all the same.
        w.LanguageChange(2);
        QCOMPARE(storedLanguage(), QStringLiteral("2"));
        QCOMPARE(QLabel::tr("系统"), QStringLiteral("System"));
        w.LanguageChange(0);
        QCOMPARE(storedLanguage(), QStringLiteral("0"));
        QCOMPARE(QLabel::tr("系统"), QStringLiteral("系统"));
        // Taken out while the window, its parent, still exists, so that the next case starts with
        // source texts.
        QCoreApplication::removeTranslator(translator);
    }
};

// Supplies the QApplication that widgets need. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
