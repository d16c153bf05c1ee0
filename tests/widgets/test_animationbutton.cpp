#include "widgets/animationbutton.h"
#include "widgettestutil.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace WidgetTest;

namespace {

// The button in the middle of a larger window, so the mouse can enter and leave it.
struct ButtonWindow
{
    QWidget window;
    AnimationButton *button = new AnimationButton(&window);

    ButtonWindow()
    {
        window.resize(300, 300);
        button->setGeometry(50, 50, 200, 200);
    }

    void enter() { move(button, QPoint(100, 100)); }
    void leave() { move(&window, QPoint(10, 10)); }
    QImage image() const { return button->grab().toImage(); }
};

// The smallest rectangle holding every pure red pixel.
QRect redBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(Qt::red))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Rows (from the top) holding any pixel that differs from the reference.
QList<int> changedRows(const QImage &image, const QImage &reference)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != reference.pixel(x, y)) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

} // namespace

class TestAnimationButton : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pictureGrowsWhileHovered();
    void nothingOrCaptionOnly_data();
    void nothingOrCaptionOnly();

private:
    QTemporaryDir dir;
    QString picturePath;
};

void TestAnimationButton::initTestCase()
{
    QVERIFY(dir.isValid());
    picturePath = dir.filePath(QStringLiteral("red.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(picturePath));
}

// A 64 x 48 picture is asked for at 39 x 23 at rest (the aspect fit draws 30 x 23,
// placed by the asked-for size), at its own size while hovered, and at rest again
// after the mouse has left.
void TestAnimationButton::pictureGrowsWhileHovered()
{
    ButtonWindow w;
    w.button->setImage(picturePath);
    QVERIFY(showActive(&w.window));
    w.leave();

    // x = 199 / 2 - asked width / 2, y = 199 / 2 - asked height / 2 - 10.
    const QRect resting(99 - 39 / 2, 99 - 23 / 2 - 10, 30, 23);
    const QRect hovered(99 - 64 / 2, 99 - 48 / 2 - 10, 64, 48);
    QCOMPARE(redBox(w.image()), resting);

    w.enter();
    QTRY_COMPARE_WITH_TIMEOUT(redBox(w.image()), hovered, 10000);
    QTest::qWait(300);
    QCOMPARE(redBox(w.image()), hovered);

    w.leave();
    QTRY_COMPARE_WITH_TIMEOUT(redBox(w.image()), resting, 10000);
    QTest::qWait(300);
    QCOMPARE(redBox(w.image()), resting);
}

void TestAnimationButton::nothingOrCaptionOnly_data()
{
    QTest::addColumn<bool>("unloadable");
    QTest::addColumn<bool>("caption");

    QTest::newRow("no picture: nothing, not even the caption") << false << false;
    QTest::newRow("picture that cannot be loaded: the caption only") << true << true;
}

void TestAnimationButton::nothingOrCaptionOnly()
{
    QFETCH(bool, unloadable);
    QFETCH(bool, caption);

    ButtonWindow blank;
    ButtonWindow w;
    w.button->setText(QStringLiteral("Caption"));
    if (unloadable)
        w.button->setImage(dir.filePath(QStringLiteral("missing.png")));
    QVERIFY(showActive(&blank.window));
    QVERIFY(showActive(&w.window));
    w.enter();
    QTest::qWait(300);

    const QList<int> rows = changedRows(w.image(), blank.image());
    QCOMPARE(!rows.isEmpty(), caption);
    for (int row : rows)
        QVERIFY2(row >= 200 - 20, qPrintable(QStringLiteral("drawn on row %1").arg(row)));
}

QTEST_MAIN(TestAnimationButton)
#include "test_animationbutton.moc"
