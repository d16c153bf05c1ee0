#include "data/alldata.h"
#include "eq/chartmodel.h"
#include "mainform.h"
#include "mainview.h"
#include "mainwindow.h"
#include "widgets/switchbutton.h"

#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

// The on/off switches of the output tabs the first time they are seen. Each language
// gets a window of its own, whose tabs no one has looked at yet.
class TestSwitchFirstShow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerChartTypes(); }

    // A switch first seen on (as after connecting to a unit that feeds the effect into
    // the outputs and inverts the subwoofer) shows its knob on the on side, without a
    // click.
    void knobOnTheOnSide_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Chinese") << 0;
        QTest::newRow("English") << 1;
    }
    void knobOnTheOnSide()
    {
        QFETCH(int, language);
        const QColor knobOn(100, 184, 255);
        initData();
        MainWindow window;
        auto *translator = new QTranslator(&window);
        window.setTranslator(translator);
        languageIndex = language;
        window.LanguageChange(language);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // What the unit uploaded: any non-zero byte is on.
        centreEffectIn = 1;
        subInvert = -1;
        surroundEffectIn = 71;
        for (int ch : { int(ChannelCentre), int(ChannelSub), int(ChannelSurround) }) {
            window.view()->tabs()->setCurrentIndex(ch);
            auto *onOff = window.view()->channelForm(ch)->channelPage()->findChild<SwitchButton *>();
            QVERIFY(onOff && onOff->isVisible() && onOff->isChecked());
            QTRY_VERIFY(!onOff->findChild<QTimer *>()->isActive());
            const QImage drawn = onOff->grab().toImage();
            const int h = onOff->height();
            const QByteArray tab = QByteArray::number(ch);
            QVERIFY2(drawn.pixelColor(onOff->width() - h / 2, h / 2) == knobOn, tab.constData());
            QVERIFY2(drawn.pixelColor(h / 2, h / 2) != knobOn, tab.constData());
        }
        QCoreApplication::removeTranslator(translator);
        languageIndex = 0;
    }
};

QTEST_MAIN(TestSwitchFirstShow)
#include "test_switch_first_show.moc"
