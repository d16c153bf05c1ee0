/*
 * Checks the title bar widget from outside: synthetic mouse events and button clicks go in, and
 * the titlePull and windowChange signals recorded by QSignalSpy come out. Every test slot builds
 * its own Title, so no press, drag anchor or maximised state carries over between cases. The one
 * setting they share is the application's drag distance, fixed in initTestCase before the other
 * slots run. Icons are checked by rendering both sides to images of equal size.
 */
#include "title.h"
#include "widgets/mybutton.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestTitle : public QObject
{
    Q_OBJECT

private:
    // The offsets in dragThreshold_data are worked out for this value; changing it means
    // recalculating those rows.
    static constexpr int dragDistance = 10;
    static constexpr QPoint anchor { 300, 200 };

    static void send(QWidget *w, QEvent::Type type, QPoint global)
    {
        // Qt reports the buttons still down after the event, so a release carries none, while a
        // move names no button of its own but keeps the left one held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, w->mapFromGlobal(global), global, button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    static QImage iconImage(QPushButton *b) { return b->icon().pixmap(QSize(20, 15)).toImage(); }
    // Takes the same route through QIcon as iconImage, so both pictures get the same scaling and
    // can be compared pixel by pixel.
    static QImage pictureImage(const char *path)
    {
        return QIcon(QPixmap(QString::fromLatin1(path))).pixmap(QSize(20, 15)).toImage();
    }

private slots:
    void initTestCase() { QApplication::setStartDragDistance(dragDistance); }

    void versionLabel()
    {
        Title t;
        QCOMPARE(t.findChild<QLabel *>(QStringLiteral("label_Versions"))->text(),
                 QStringLiteral("Vorlune V5.1_ChEn_v2"));
    }

    // Each row: moves (as offsets from the press point) and the pulls they give.
    void dragThreshold_data()
    {
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<QList<QPoint>>("pulls");
        QTest::newRow("exactly the distance: nothing") << QList<QPoint> { { 10, 0 } } << QList<QPoint> {};
        QTest::newRow("Manhattan at the distance: nothing") << QList<QPoint> { { 6, -4 } } << QList<QPoint> {};
        // 7 + 4 = 11 passes, although the straight-line distance is only about 8.
        QTest::newRow("Manhattan past the distance") << QList<QPoint> { { 7, 4 } } << QList<QPoint> { { 7, 4 } };
        // Offsets 3 and 6 stay within 10; 9 + 3 = 12 passes, and the single pull carries the whole
        // way from the press, not just the last step.
        QTest::newRow("small moves add up") << QList<QPoint> { { 3, 0 }, { 6, 0 }, { 9, 3 } }
                                            << QList<QPoint> { { 9, 3 } };
        // The pull at -11 moves the anchor there. From it, -15 is 4 away and -21 exactly 10, so
        // neither pulls; -22 is 11 away and does.
        QTest::newRow("anchor follows each pull")
            << QList<QPoint> { { 0, -11 }, { 0, -15 }, { 0, -21 }, { 0, -22 } }
            << QList<QPoint> { { 0, -11 }, { 0, -11 } };
    }
    void dragThreshold()
    {
        QFETCH(QList<QPoint>, moves);
        QFETCH(QList<QPoint>, pulls);
        Title t;
        QSignalSpy spy(&t, &Title::titlePull);
        send(&t, QEvent::MouseButtonPress, anchor);
        for (const QPoint &m : moves)
            send(&t, QEvent::MouseMove, anchor + m);
        QList<QPoint> seen;
        for (const QList<QVariant> &args : spy)
            seen << args.at(0).toPoint();
        QCOMPARE(seen, pulls);
    }

    void movesWithoutPressAreIgnored()
    {
        Title t;
        QSignalSpy spy(&t, &Title::titlePull);
        send(&t, QEvent::MouseMove, anchor + QPoint(50, 50));
        send(&t, QEvent::MouseButtonPress, anchor);
        send(&t, QEvent::MouseButtonRelease, anchor);
        // send still marks the left button as held here, so only the earlier release can make the
        // title ignore this move.
        send(&t, QEvent::MouseMove, anchor + QPoint(50, 50));
        QCOMPARE(spy.count(), 0);
    }

    // The maximise button and a double click on the bar both toggle; the icon shows
    // what the next press does.
    void maximiseRestoreToggle()
    {
        Title t;
        QSignalSpy spy(&t, &Title::windowChange);
        auto *max = t.findChild<QPushButton *>(QStringLiteral("pushButton_Max"));
        QCOMPARE(iconImage(max), pictureImage(":/Image/img/white_max.png"));
        max->click();
        QCOMPARE(iconImage(max), pictureImage(":/Image/img/white_restore.png"));
        max->click();
        QCOMPARE(iconImage(max), pictureImage(":/Image/img/white_max.png"));
        QTest::mouseDClick(&t, Qt::LeftButton, Qt::NoModifier, QPoint(450, 10));
        QCOMPARE(iconImage(max), pictureImage(":/Image/img/white_restore.png"));
        QTest::mouseDClick(&t, Qt::LeftButton, Qt::NoModifier, QPoint(450, 10));
        QList<int> ways;
        for (const QList<QVariant> &args : spy)
            ways << args.at(0).toInt();
        // 2 asks to maximise and 3 to restore, alternating across button and double click, which
        // therefore share one state. The outer parentheses keep the macro from splitting the list
        // at its commas.
        QCOMPARE(ways, (QList<int> { 2, 3, 2, 3 }));
        QCOMPARE(max->iconSize(), QSize(20, 15));
        QVERIFY(max->isFlat());
    }

    void minimiseCloseAndLogo()
    {
        Title t;
        QSignalSpy spy(&t, &Title::windowChange);
        t.findChild<QPushButton *>(QStringLiteral("pushButton_Min"))->click();
        t.findChild<QPushButton *>(QStringLiteral("pushButton_Close"))->click();
        auto *logo = t.findChild<MyButton *>(QStringLiteral("pushButton_Img"));
        QVERIFY(logo);
        QTest::mouseDClick(logo, Qt::LeftButton);
        QList<int> ways;
        for (const QList<QVariant> &args : spy)
            ways << args.at(0).toInt();
        // 1 comes from minimise, the first 0 from close and the second from the logo, whose double
        // click must emit exactly once.
        QCOMPARE(ways, (QList<int> { 1, 0, 0 }));
        QCOMPARE(logo->iconSize(), QSize(23, 17));
        QVERIFY(!logo->icon().isNull());
    }
};

QTEST_MAIN(TestTitle)
#include "test_title.moc"
