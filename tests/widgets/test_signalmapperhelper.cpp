#include "widgets/dslider.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"
#include "widgets/signalmapperhelper.h"
#include "widgettestutil.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalMapper>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <functional>

using namespace WidgetTest;

namespace {

// One of every kind of control the forms wire, in an active window, plus a plain
// field to take the focus away.
struct Controls
{
    QWidget window;
    QLineEdit *other = new QLineEdit(&window);
    MyLineEdit *edit = new MyLineEdit(&window);
    DSlider *dslider = new DSlider(&window);
    HSlider *hslider = new HSlider(&window);
    QSlider *slider = new QSlider(Qt::Horizontal, &window);
    QPushButton *button = new QPushButton(QStringLiteral("b"), &window);
    QSpinBox *spin = new QSpinBox(&window);
    QAction *action = new QAction(&window);

    Controls()
    {
        window.resize(300, 200);
        edit->move(0, 30);
        dslider->move(120, 0);
        hslider->move(160, 0);
        slider->move(0, 60);
        button->move(0, 90);
        spin->move(0, 130);
    }

    void focus(QWidget *widget) { widget->setFocus(); }
    void key(QWidget *widget, Qt::Key key)
    {
        focus(widget);
        QTest::keyClick(widget, key);
    }
};

using Wire = std::function<void(Controls &, const SignalMapperHelper &, QSignalMapper *, int)>;
using Fire = std::function<void(Controls &)>;

struct MapperCase
{
    const char *name;
    Wire wire;
    Fire fire;
};

// Each member of the helper with the input that makes its control send the signal.
const QVector<MapperCase> &mapperCases()
{
    static const QVector<MapperCase> cases = {
        { "mapEditingFinished",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapEditingFinished(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_Return); } },
        { "mapDSliderValueChanged",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapDSliderValueChanged(c.dslider, m, id); },
          [](Controls &c) { wheel(c.dslider, 120); } },
        { "mapSliderValueChanged (HSlider)",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapSliderValueChanged(c.hslider, m, id); },
          [](Controls &c) { c.key(c.hslider, Qt::Key_Right); } },
        { "mapSliderValueChanged (QSlider)",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapSliderValueChanged(c.slider, m, id); },
          [](Controls &c) { c.key(c.slider, Qt::Key_Right); } },
        { "mapDSliderKeyPressLeft",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapDSliderKeyPressLeft(c.dslider, m, id); },
          [](Controls &c) { c.key(c.dslider, Qt::Key_Left); } },
        { "mapDSliderKeyPressRight",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapDSliderKeyPressRight(c.dslider, m, id); },
          [](Controls &c) { c.key(c.dslider, Qt::Key_Right); } },
        { "mapEditInSelected",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapEditInSelected(c.edit, m, id); },
          [](Controls &c) { c.focus(c.edit); } },
        { "mapEditOutSelected",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapEditOutSelected(c.edit, m, id); },
          [](Controls &c) { c.focus(c.edit); c.focus(c.other); } },
        { "mapDSliderInSelected",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapDSliderInSelected(c.dslider, m, id); },
          [](Controls &c) { c.focus(c.dslider); } },
        { "mapDSliderOutSelected",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapDSliderOutSelected(c.dslider, m, id); },
          [](Controls &c) { c.focus(c.dslider); c.focus(c.other); } },
        { "mapIswheelTo",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapIswheelTo(c.edit, m, id); },
          [](Controls &c) { c.focus(c.edit); wheel(c.edit, 120); } },
        { "mapIswheelDown",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapIswheelDown(c.edit, m, id); },
          [](Controls &c) { c.focus(c.edit); wheel(c.edit, -120); } },
        { "mapKeyPressTo",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapKeyPressTo(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_Up); } },
        { "mapKeyPressDown",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapKeyPressDown(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_Down); } },
        { "mapEditKeyPressLeft",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapEditKeyPressLeft(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_Left); } },
        { "mapEditKeyPressRight",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapEditKeyPressRight(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_Right); } },
        { "mapKeyPressPgUp",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapKeyPressPgUp(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_PageUp); } },
        { "mapKeyPressPgDn",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapKeyPressPgDn(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_PageDown); } },
        { "mapKeyPressHome",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapKeyPressHome(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_Home); } },
        { "mapKeyPressEnd",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapKeyPressEnd(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_End); } },
        { "mapClicked",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapClicked(c.button, m, id); },
          [](Controls &c) { QTest::mouseClick(windowOf(c.button), Qt::LeftButton, Qt::NoModifier,
                                              inWindow(c.button, c.button->rect().center())); } },
        { "mapValueChanged",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapValueChanged(c.spin, m, id); },
          [](Controls &c) { c.key(c.spin, Qt::Key_Up); } },
        { "mapTriggered",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapTriggered(c.action, m, id); },
          [](Controls &c) { c.action->trigger(); } },
    };
    return cases;
}

QList<int> idsOf(const QSignalSpy &spy)
{
    QList<int> ids;
    for (const QList<QVariant> &args : spy)
        ids << args.at(0).toInt();
    return ids;
}

} // namespace

class TestSignalMapperHelper : public QObject
{
    Q_OBJECT
private slots:
    void memberDeliversId_data();
    void memberDeliversId();
    void oneControlManyMappers();
    void registeringTwice();
};

void TestSignalMapperHelper::memberDeliversId_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("global");
    for (int i = 0; i < mapperCases().size(); ++i) {
        QTest::addRow("%s, shared instance", mapperCases()[i].name) << i << true;
        QTest::addRow("%s, own instance", mapperCases()[i].name) << i << false;
    }
}

// The control's signal reaches mapped(int) once, with the id it was registered under.
void TestSignalMapperHelper::memberDeliversId()
{
    QFETCH(int, index);
    QFETCH(bool, global);
    const MapperCase &mapperCase = mapperCases()[index];

    Controls controls;
    QVERIFY(showActive(&controls.window));
    controls.focus(controls.other);
    const SignalMapperHelper ownHelper;
    QSignalMapper mapper;
    QSignalSpy mapped(&mapper, SIGNAL(mapped(int)));
    mapperCase.wire(controls, global ? signalMapperHelper : ownHelper, &mapper, 17);
    QVERIFY(mapped.isEmpty());

    mapperCase.fire(controls);
    QCOMPARE(idsOf(mapped), QList<int> { 17 });
}

// The band editor registers each field with many mappers under the band index; each
// mapper reports only its own signal.
void TestSignalMapperHelper::oneControlManyMappers()
{
    Controls controls;
    QVERIFY(showActive(&controls.window));
    controls.focus(controls.other);
    const SignalMapperHelper helper;
    QSignalMapper finished, up, down, in;
    helper.mapEditingFinished(controls.edit, &finished, 4);
    helper.mapKeyPressTo(controls.edit, &up, 4);
    helper.mapKeyPressDown(controls.edit, &down, 4);
    helper.mapEditInSelected(controls.edit, &in, 4);
    QSignalSpy finishedIds(&finished, SIGNAL(mapped(int)));
    QSignalSpy upIds(&up, SIGNAL(mapped(int)));
    QSignalSpy downIds(&down, SIGNAL(mapped(int)));
    QSignalSpy inIds(&in, SIGNAL(mapped(int)));

    controls.key(controls.edit, Qt::Key_Up);
    controls.key(controls.edit, Qt::Key_Up);
    controls.key(controls.edit, Qt::Key_Return);
    QCOMPARE(idsOf(inIds), QList<int> { 4 });
    QCOMPARE(idsOf(upIds), (QList<int> { 4, 4 }));
    QCOMPARE(idsOf(finishedIds), QList<int> { 4 });
    QVERIFY(downIds.isEmpty());
}

// A second registration replaces the id and adds a second connection.
void TestSignalMapperHelper::registeringTwice()
{
    Controls controls;
    QVERIFY(showActive(&controls.window));
    QSignalMapper mapper;
    signalMapperHelper.mapClicked(controls.button, &mapper, 1);
    signalMapperHelper.mapClicked(controls.button, &mapper, 2);
    QSignalSpy mapped(&mapper, SIGNAL(mapped(int)));
    controls.button->click();
    QCOMPARE(idsOf(mapped), (QList<int> { 2, 2 }));
}

QTEST_MAIN(TestSignalMapperHelper)
#include "test_signalmapperhelper.moc"
