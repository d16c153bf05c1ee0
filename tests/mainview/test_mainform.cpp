#include "viewfixture.h"

#include "chart/chartfixture.h"
#include "eq/bandwidgettable.h"
#include "eq/chartview.h"
#include "eq/microphoneeqdialog.h"
#include "eq/musiceqdialog.h"
#include "data/storeranges.h"
#include "form1.h"
#include "mainform.h"
#include "mainwindow.h"
#include "pages/centreout.h"
#include "pages/effect.h"
#include "pages/microphone.h"
#include "pages/mode_effect1.h"
#include "pages/mode_effect2.h"
#include "pages/subwooferout.h"
#include "pages/surround.h"
#include "systemcontrol.h"
#include "title.h"
#include "widgets/dslider.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"

#include <QGroupBox>
#include <QPointer>
#include <QIntValidator>
#include <QSlider>
#include <QTabWidget>
#include <QTranslator>

#include <functional>
#include <memory>
#include <vector>

using namespace ViewTest;
using StoreProbe::StoreValues;

namespace {
// A5 67 "5928", the length, the payload and its 8-bit sum.
QByteArray summed(std::initializer_list<int> payload)
{
    QByteArray frame = frameHeader + char(payload.size() + 1);
    int sum = 0;
    for (int b : payload) {
        frame += char(b & 0xFF);
        sum += b & 0xFF;
    }
    return frame + char(sum & 0xFF);
}

// One band: module, 01, band, Q x 10, gain x 10 + 120, frequency index high and low.
QByteArray bandFrame(int module, int band, int q10, int gain10, int hz)
{
    const int index = hzToIndex(hz);
    return summed({ module, 0x01, band, q10, gain10 + 120, index >> 8, index & 0xFF });
}

QByteArray paramFrame(int module, int parameter, int value)
{
    return summed({ module, parameter, value });
}

QByteArray param16Frame(int module, int parameter, int value)
{
    return summed({ module, parameter, value >> 8, value & 0xFF });
}

// The row widgets of the pages a crossover handle reaches.
MyLineEdit *pageEdit(QWidget *page, int row)
{
    if (auto *mic = qobject_cast<Microphone *>(page))
        return mic->editAt(row);
    if (auto *effect = qobject_cast<Effect *>(page))
        return effect->editAt(row);
    if (auto *sub = qobject_cast<SubwooferOut *>(page))
        return sub->editAt(row);
    return nullptr;
}

HSlider *pageSlider(QWidget *page, int row)
{
    if (auto *mic = qobject_cast<Microphone *>(page))
        return mic->sliderAt(row);
    if (auto *effect = qobject_cast<Effect *>(page))
        return effect->sliderAt(row);
    if (auto *sub = qobject_cast<SubwooferOut *>(page))
        return sub->sliderAt(row);
    return nullptr;
}

// The EQ panel's widgets; band editors and pages use the same object names.
QWidget *eqPanel(MainForm *form)
{
    return form->findChild<QWidget *>(QStringLiteral("widget_eq"));
}

QPushButton *eqButton(MainForm *form, const char *name)
{
    return eqPanel(form)->findChild<QPushButton *>(QLatin1String(name));
}

QString scaleText(int hz)
{
    return QString::number(indexToHz(hzToIndex(hz))) + QStringLiteral("Hz");
}

// Notes each widget that moves to another parent while it holds a tab form already
// filled with its own widgets: Qt then restyles all of that form for the new place.
class FilledFormMoves : public QObject
{
public:
    QList<QPointer<QWidget>> moved;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ParentChange || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QList<MainForm *> forms = widget->findChildren<MainForm *>();
        if (auto *form = qobject_cast<MainForm *>(widget))
            forms << form;
        for (MainForm *form : qAsConst(forms)) {
            if (form->findChild<QWidget *>()) {
                moved << widget;
                break;
            }
        }
        return false;
    }
};

// How an edit's validator bounds read in the store's terms.
enum class Reading {
    Plain,  // the stored value itself
    ScaleHz, // hertz, stored as the scale index
    KiloHz, // kilohertz, stored as (kHz - 4) x 100
};

int storedFromEdit(int bound, Reading reading)
{
    switch (reading) {
    case Reading::ScaleHz:
        return hzToIndex(bound);
    case Reading::KiloHz:
        return hzToHighCut(bound * 1000);
    case Reading::Plain:
        break;
    }
    return bound;
}

// A control that shows a stored value: a slider, an edit beside it (null when none),
// or a row of buttons, one per value from 0.
struct ShownBy
{
    const int *value;
    const QAbstractSlider *slider;
    const QLineEdit *edit;
    Reading reading;
    int buttons;
};

// Every control of the window that shows a value of the range table, found through the
// pages' own lookups.
QVector<ShownBy> rangedControls(MainView *view)
{
    QVector<ShownBy> shown;
    auto page = [view](int ch) { return view->channelForm(ch)->channelPage(); };
    auto rows = [&shown](auto *owner, std::initializer_list<std::pair<const int *, Reading>> values) {
        int row = 0;
        for (const auto &v : values) {
            shown.push_back({ v.first, owner->sliderAt(row), owner->editAt(row), v.second, 0 });
            ++row;
        }
    };
    const Reading plain = Reading::Plain;
    rows(view->controlPanel(), { { &musicVolume, plain }, { &micVolume, plain }, { &effectVolume, plain } });
    rows(view->controlPanel()->systemDialog(),
         { { &musicMaxVolume, plain }, { &micMaxVolume, plain }, { &effectMaxVolume, plain },
           { &musicPowerOnVolume, plain }, { &micPowerOnVolume, plain }, { &effectPowerOnVolume, plain } });
    shown.push_back({ &musicOutLimit, page(ChannelMusic)->findChild<QSlider *>(QStringLiteral("horizontalSlider")),
                      nullptr, plain, 0 });
    auto *mic = qobject_cast<Microphone *>(page(ChannelMic));
    rows(mic, { { &micHCurve, plain }, { &micLowCut, Reading::ScaleHz } });
    int feedbackButtons = 0;
    while (mic->feedbackButton(feedbackButtons))
        ++feedbackButtons;
    shown.push_back({ &micFeedback, nullptr, nullptr, plain, feedbackButtons });
    auto *effect = qobject_cast<Effect *>(page(ChannelEffect));
    rows(effect, { { &revLowCut, Reading::ScaleHz }, { &revHighCut, Reading::KiloHz },
                   { &echoLowCut, Reading::ScaleHz }, { &echoHighCut, Reading::KiloHz } });
    rows(qobject_cast<CentreOut *>(page(ChannelCentre)), { { &centreMusicVolume, plain }, { &centreMicVolume, plain } });
    rows(qobject_cast<SubwooferOut *>(page(ChannelSub)),
         { { &subLowCut, Reading::ScaleHz }, { &subHighCut, Reading::ScaleHz }, { &subVolume, plain },
           { &subMicVolume, plain } });
    rows(qobject_cast<surround *>(page(ChannelSurround)),
         { { &surroundMusicVolume, plain }, { &surroundMicVolume, plain }, { &surroundVolume, plain } });
    const EffectModePage *modePages[] = { effect->findChild<mode_effect1 *>(), effect->findChild<mode_effect2 *>() };
    const int *modeValues[] = { echoEchoParams, echoRevParams };
    for (int m = 0; m < 2; ++m) {
        for (int row = 0; modePages[m]->sliderAt(row); ++row)
            shown.push_back({ &modeValues[m][row], modePages[m]->sliderAt(row), nullptr, plain, 0 });
    }
    return shown;
}

// Every frame a tab sends, from the tab itself, its band editor or its page.
class TabFrames
{
public:
    explicit TabFrames(MainForm *form)
        : tab(form, &MainForm::CommunicationWrite)
        , editor(form->bandEditor(), &Form1::CommunicationWrite)
        , page(form->channelPage(), SIGNAL(CommunicationWrite(QByteArray, QByteArray)))
    {
    }
    QList<QByteArray> all() const
    {
        QList<QByteArray> frames;
        for (const QSignalSpy *spy : { &tab, &editor, &page }) {
            for (const QList<QVariant> &args : *spy)
                frames << args.at(1).toByteArray();
        }
        return frames;
    }
    QList<QByteArray> fromTab() const
    {
        QList<QByteArray> frames;
        for (const QList<QVariant> &args : tab)
            frames << args.at(1).toByteArray();
        return frames;
    }

private:
    QSignalSpy tab;
    QSignalSpy editor;
    QSignalSpy page;
};
// Every frame anything in the window or the settings dialog (which has no parent) sends.
class AllWrites
{
public:
    explicit AllWrites(std::initializer_list<QObject *> roots)
    {
        for (QObject *root : roots) {
            QList<QObject *> objects = root->findChildren<QObject *>();
            objects.prepend(root);
            for (QObject *o : qAsConst(objects)) {
                if (o->metaObject()->indexOfSignal("CommunicationWrite(QByteArray,QByteArray)") >= 0)
                    spies.push_back(std::make_unique<QSignalSpy>(o, SIGNAL(CommunicationWrite(QByteArray, QByteArray))));
            }
        }
    }
    QList<QByteArray> frames() const
    {
        QList<QByteArray> all;
        for (const auto &spy : spies) {
            for (const QList<QVariant> &args : *spy)
                all << args.at(1).toByteArray();
        }
        return all;
    }

private:
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

// One edit of the window with a stored value it cannot show, and a number the user
// types into it with the store value that number lands in.
struct EditCase
{
    const char *name;
    int tab; // the channel tab shown with it
    std::function<MyLineEdit *(MainView *)> edit;
    std::function<void()> storeUnshowable;
    QString typed;
    QString global;
    double stored;
};

template<typename Page>
std::function<MyLineEdit *(MainView *)> pageRow(int channel, int row)
{
    return [channel, row](MainView *v) { return qobject_cast<Page *>(v->channelForm(channel)->channelPage())->editAt(row); };
}

std::function<MyLineEdit *(MainView *)> panelRow(int column)
{
    return [column](MainView *v) { return v->controlPanel()->editAt(column); };
}

std::function<MyLineEdit *(MainView *)> systemRow(int row)
{
    return [row](MainView *v) { return v->controlPanel()->systemDialog()->editAt(row); };
}

// Band 0 of the music tab's band editor, in parametric mode so that every field is open.
std::function<MyLineEdit *(MainView *)> bandField(MyLineEdit *(BandWidgetTable::*field)(int, Ui_Form1 *) const)
{
    return [field](MainView *v) { return (bandWidgetTable.*field)(0, v->channelForm(ChannelMusic)->bandEditor()->ui); };
}

std::function<void()> storing(int *global, int value)
{
    return [global, value] { *global = value; };
}

std::function<void()> storingBand(float (EqChannelRecord::*field)[MaxBands], float value)
{
    return [field, value] {
        eqChannels[ChannelMusic].eqMode = 1;
        (eqChannels[ChannelMusic].*field)[0] = value;
    };
}

// Every edit a user can reach. The hidden rows (microphone H_Curve, the reverb cuts) take
// no focus and the music page's output limit edit is disabled. A cut edit shows its unit,
// which its validator refuses, so Qt itself finishes nothing there when the focus passes:
// those rows guard that a validator which came to accept the shown text would still send
// nothing.
const QVector<EditCase> &editCases()
{
    static const QVector<EditCase> cases = {
        { "panel music volume 200", 0, panelRow(0), storing(&musicVolume, 200), "35", "musicVolume", 35 },
        { "panel microphone volume 200", 0, panelRow(1), storing(&micVolume, 200), "35", "micVolume", 35 },
        { "panel effect volume 255", 0, panelRow(2), storing(&effectVolume, 255), "35", "effectVolume", 35 },
        { "music maximum 200", 0, systemRow(0), storing(&musicMaxVolume, 200), "70", "musicMaxVolume", 70 },
        { "microphone maximum 200", 0, systemRow(1), storing(&micMaxVolume, 200), "70", "micMaxVolume", 70 },
        { "effect maximum 200", 0, systemRow(2), storing(&effectMaxVolume, 200), "70", "effectMaxVolume", 70 },
        { "music power-on 200", 0, systemRow(3), storing(&musicPowerOnVolume, 200), "30", "musicPowerOnVolume", 30 },
        { "microphone power-on 200", 0, systemRow(4), storing(&micPowerOnVolume, 200), "30", "micPowerOnVolume", 30 },
        { "effect power-on 200", 0, systemRow(5), storing(&effectPowerOnVolume, 200), "30", "effectPowerOnVolume", 30 },
        { "centre music 200", ChannelCentre, pageRow<CentreOut>(ChannelCentre, 0), storing(&centreMusicVolume, 200),
          "12", "centreMusicVolume", 12 },
        { "centre microphone 200", ChannelCentre, pageRow<CentreOut>(ChannelCentre, 1),
          storing(&centreMicVolume, 200), "12", "centreMicVolume", 12 },
        { "surround music 200", ChannelSurround, pageRow<surround>(ChannelSurround, 0),
          storing(&surroundMusicVolume, 200), "12", "surroundMusicVolume", 12 },
        { "surround microphone -127", ChannelSurround, pageRow<surround>(ChannelSurround, 1),
          storing(&surroundMicVolume, -127), "12", "surroundMicVolume", 12 },
        { "surround volume 200", ChannelSurround, pageRow<surround>(ChannelSurround, 2),
          storing(&surroundVolume, 200), "12", "surroundVolume", 12 },
        { "subwoofer volume 200", ChannelSub, pageRow<SubwooferOut>(ChannelSub, 2), storing(&subVolume, 200),
          "12", "subVolume", 12 },
        { "subwoofer microphone 200", ChannelSub, pageRow<SubwooferOut>(ChannelSub, 3), storing(&subMicVolume, 200),
          "12", "subMicVolume", 12 },
        { "subwoofer low cut 300, shown text refused by its validator", ChannelSub, pageRow<SubwooferOut>(ChannelSub, 0), storing(&subLowCut, 300),
          "301", "subLowCut", 205 },
        { "subwoofer high cut 300", ChannelSub, pageRow<SubwooferOut>(ChannelSub, 1), storing(&subHighCut, 300),
          "301", "subHighCut", 205 },
        { "microphone low cut 9999, shown text refused by its validator", ChannelMic, pageRow<Microphone>(ChannelMic, 1), storing(&micLowCut, 9999),
          "33", "micLowCut", 13 },
        { "effect low cut 5000, shown text refused by its validator", ChannelEffect, pageRow<Effect>(ChannelEffect, 2), storing(&echoLowCut, 5000),
          "999", "echoLowCut", 471 },
        { "effect high cut 5000, shown text refused by its validator", ChannelEffect, pageRow<Effect>(ChannelEffect, 3), storing(&echoHighCut, 5000),
          "12", "echoHighCut", 800 },
        { "band frequency 0 Hz", ChannelMusic, bandField(&BandWidgetTable::freqEdit),
          storingBand(&EqChannelRecord::freq, 0), "1000", "freq[0][0]", 1000 },
        { "band Q 0", ChannelMusic, bandField(&BandWidgetTable::qEdit), storingBand(&EqChannelRecord::q, 0),
          "2.5", "q[0][0]", 25 },
        { "band gain 20 dB", ChannelMusic, bandField(&BandWidgetTable::gainEdit),
          storingBand(&EqChannelRecord::gain, 200), "3.5", "gain[0][0]", 35 },
    };
    return cases;
}

bool focusOn(QWidget *widget)
{
    widget->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([widget] { return widget->hasFocus(); }, 2000);
}

// The edit of a case in its active window, after a refresh showed the store with the
// case's unshowable value; a dialog it lies in is hidden again afterwards.
class CaseEdit
{
public:
    CaseEdit(const EditCase &c, MainView *view, QWidget *mainWindow)
        : mainWindow(mainWindow)
    {
        c.storeUnshowable();
        view->tabs()->setCurrentIndex(c.tab);
        view->refreshCurrentPage();
        edit = c.edit(view);
        top = edit->window();
        top->show();
        QApplication::setActiveWindow(top);
    }
    ~CaseEdit()
    {
        if (top != mainWindow)
            top->hide();
    }
    bool ready() const { return edit->isEnabled() && QTest::qWaitForWindowActive(top); }

    MyLineEdit *edit = nullptr;

private:
    QWidget *top = nullptr;
    QWidget *mainWindow;
};
} // namespace

// The channel tabs inside the main window: chart edits, the EQ buttons, and the
// language change that retranslates the whole interface.
class TestMainForm : public QObject
{
    Q_OBJECT

private:
    MainWindow *window = nullptr;
    MainView *view = nullptr;
    FilledFormMoves buildMoves;

    MainForm *showTab(int channel)
    {
        view->tabs()->setCurrentIndex(channel);
        return view->channelForm(channel);
    }

    QStringList textsOf(QWidget *root) const
    {
        QStringList texts;
        for (QLabel *l : root->findChildren<QLabel *>())
            texts << l->text();
        for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
            texts << b->text();
        return texts;
    }

private slots:
    void initTestCase()
    {
        registerChartTypes();
        qApp->installEventFilter(&buildMoves);
        window = new MainWindow;
        qApp->removeEventFilter(&buildMoves);
        view = window->view();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanupTestCase()
    {
        delete window;
    }
    void init()
    {
        initData();
        selectedBandIndex = SelectionNone;
        showTab(0)->refresh();
    }

    // The window holds the view (title bar, panel, six tabs) and two hidden dialogs.
    void windowHoldsView()
    {
        QVERIFY(view);
        QCOMPARE(view->parentWidget(), window->centralWidget());
        QVERIFY(view->findChild<Title *>());
        QCOMPARE(view->tabs()->count(), ChannelCount);
        for (int ch = 0; ch < ChannelCount; ++ch)
            QCOMPARE(channelCharts[ch], view->channelForm(ch)->chart());
        auto *music = window->findChild<MusicEQDialog *>();
        auto *mic = window->findChild<MicrophoneEQDialog *>();
        QVERIFY(music && mic);
        QVERIFY(!music->isVisible() && !mic->isVisible());
    }

    // Each tab's form is built where it stays, in its page of the tab widget: nothing
    // on the way from the window to a form moved once the form had been filled.
    void formsBuiltInTheirTabs()
    {
        for (int ch = 0; ch < ChannelCount; ++ch) {
            MainForm *form = view->channelForm(ch);
            QCOMPARE(form->parentWidget(), view->tabs()->widget(ch));
            for (const QPointer<QWidget> &moved : qAsConst(buildMoves.moved)) {
                QVERIFY2(!moved || (moved != form && !moved->isAncestorOf(form)),
                         qPrintable(QStringLiteral("%1 moved with the filled form of tab %2")
                                        .arg(moved->objectName()).arg(ch)));
            }
        }
    }

    // A value the chart reports is stored, shown on the band editor or the page, and
    // sent once, by the tab alone.
    void chartValue_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("selection");
        QTest::addColumn<float>("gain");
        QTest::addColumn<float>("q");
        QTest::addColumn<int>("freq");
        QTest::addColumn<QByteArray>("frame"); // empty: nothing happens
        QTest::addColumn<int>("row");          // the page row of a crossover handle
        QTest::addColumn<QString>("text");     // that row's edit
        QTest::newRow("music band 3") << 0 << 3 << 3.44f << 1.24f << 1000 << bandFrame(2, 3, 12, 34, 1000) << -1 << "";
        QTest::newRow("microphone band 0, cut") << 1 << 0 << -5.06f << 0.54f << 250 << bandFrame(3, 0, 5, -51, 250) << -1 << "";
        QTest::newRow("surround band 4") << 5 << 4 << 12.0f << 15.0f << 20000 << bandFrame(14, 4, 150, 120, 20000) << -1 << "";
        QTest::newRow("band 12 is ignored") << 0 << 12 << 1.0f << 1.0f << 500 << QByteArray() << -1 << "";
        QTest::newRow("no selection") << 0 << -1 << 1.0f << 1.0f << 500 << QByteArray() << -1 << "";
        QTest::newRow("microphone low cut") << 1 << 100 << 0.0f << 0.0f << 150 << paramFrame(3, 2, hzToIndex(150)) << 1 << scaleText(150);
        QTest::newRow("effect low cut") << 2 << 100 << 0.0f << 0.0f << 333 << param16Frame(4, 4, hzToIndex(333)) << 2 << "333Hz";
        QTest::newRow("effect high cut") << 2 << 200 << 0.0f << 0.0f << 12345 << param16Frame(4, 5, 834) << 3 << "12.34KHz";
        QTest::newRow("subwoofer low cut") << 4 << 100 << 0.0f << 0.0f << 80 << paramFrame(7, 2, hzToIndex(80)) << 0 << scaleText(80);
        QTest::newRow("subwoofer high cut") << 4 << 200 << 0.0f << 0.0f << 300 << paramFrame(7, 3, hzToIndex(300)) << 1 << scaleText(300);
        QTest::newRow("music has no crossover") << 0 << 100 << 0.0f << 0.0f << 300 << QByteArray() << -1 << "";
        QTest::newRow("microphone has no low-pass") << 1 << 200 << 0.0f << 0.0f << 300 << QByteArray() << -1 << "";
    }
    void chartValue()
    {
        QFETCH(int, channel);
        QFETCH(int, selection);
        QFETCH(float, gain);
        QFETCH(float, q);
        QFETCH(int, freq);
        QFETCH(QByteArray, frame);
        QFETCH(int, row);
        QFETCH(QString, text);
        MainForm *form = showTab(channel);
        const StoreValues before;
        const int cuts[] = { micLowCut, echoLowCut, echoHighCut, subLowCut, subHighCut };
        TabFrames frames(form);
        emit form->chart()->selectChang(selection);
        emit form->chart()->valueChange(GEQ_Param { gain, q, int16_t(freq), int16_t(selection) });

        QCOMPARE(frames.all(), frame.isEmpty() ? QList<QByteArray>() : QList<QByteArray> { frame });
        if (frame.isEmpty()) {
            QCOMPARE(StoreValues().changedFrom(before), QStringList());
            return;
        }
        if (row < 0) {
            const EqChannelRecord &r = eqChannels[channel];
            Ui_Form1 *ui = form->bandEditor()->ui;
            QCOMPARE(r.freq[selection], float(freq));
            QCOMPARE(bandWidgetTable.freqEdit(selection, ui)->text(), QString::number(freq) + "Hz");
            QCOMPARE(bandWidgetTable.qEdit(selection, ui)->text(), QString::number(r.q[selection] / 10, 'f', 1));
            QCOMPARE(bandWidgetTable.gainEdit(selection, ui)->text(),
                     QString::number(r.gain[selection] / 10, 'f', 1) + "dB");
            QCOMPARE(bandWidgetTable.gainSlider(selection, ui)->value(), int((r.gain[selection] + 120) / 2));
            return;
        }
        QCOMPARE(pageEdit(form->channelPage(), row)->text(), text);
        const int now[] = { micLowCut, echoLowCut, echoHighCut, subLowCut, subHighCut };
        int changed = 0;
        for (int i = 0; i < 5; ++i) {
            if (now[i] != cuts[i]) {
                ++changed;
                QCOMPARE(pageSlider(form->channelPage(), row)->value(), now[i]);
            }
        }
        QCOMPARE(changed, 1);
        QCOMPARE(StoreValues().changedFrom(before).size(), 1);
    }

    // The drag itself: a band handle pulled on the music chart goes to the store, the
    // band editor and the unit.
    void dragBandOnChart()
    {
        MainForm *form = showTab(0);
        Chartview *chart = form->chart();
        QTest::qWait(50);
        const float freqBefore = eqChannels[0].freq[2];
        TabFrames frames(form);
        const QPointF handle = chart->handleSquare(2).center();
        pressAt(*chart, handle);
        QCOMPARE(selectedBandIndex, 2);
        dragTo(*chart, handle + QPointF(40, -25));
        releaseAt(*chart, handle + QPointF(40, -25));

        const EqChannelRecord &r = eqChannels[0];
        QVERIFY(r.freq[2] > freqBefore);
        QVERIFY(r.gain[2] > 0);
        QCOMPARE(frames.all(), QList<QByteArray> { bandFrame(2, 2, int(r.q[2]), int(r.gain[2]), int(r.freq[2])) });
        QCOMPARE(bandWidgetTable.gainEdit(2, form->bandEditor()->ui)->text(),
                 QString::number(r.gain[2] / 10, 'f', 1) + "dB");
        // The handle moved with the drag.
        QVERIFY(chart->handleSquare(2).center().x() > handle.x());
    }

    // An upload that turns a tab to graphic mode disables the frequency and Q fields;
    // the focus leaving them on the way is no entry of the user's, so nothing is sent
    // and the store keeps the uploaded values.
    void refreshToGraphicModeSendsNothing_data()
    {
        QTest::addColumn<int>("field"); // 0 frequency, 1 Q
        QTest::newRow("frequency field focused") << 0;
        QTest::newRow("Q field focused") << 1;
    }
    void refreshToGraphicModeSendsNothing()
    {
        QFETCH(int, field);
        eqChannels[0].eqMode = 1;
        MainForm *form = showTab(0);
        form->refresh();
        Form1 *editor = form->bandEditor();
        MyLineEdit *edit = field == 0 ? bandWidgetTable.freqEdit(1, editor->ui) : bandWidgetTable.qEdit(1, editor->ui);
        QApplication::setActiveWindow(window);
        edit->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(edit->hasFocus());

        eqChannels[0].eqMode = 0;
        const StoreValues before;
        TabFrames frames(form);
        view->refreshCurrentPage();
        QVERIFY(!edit->isEnabled());
        QCOMPARE(frames.all(), QList<QByteArray>());
        QCOMPARE(StoreValues().changedFrom(before), QStringList());
    }

    // EQ bypass flips the channel's word and the chart's note; EQ reset sends 0 and
    // brings the bands back to their defaults.
    void eqButtons_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("reset");
        QTest::addColumn<int>("bypass");
        QTest::newRow("music") << 0 << 2 << 4 << 5;
        QTest::newRow("microphone") << 1 << 3 << 5 << 6;
        QTest::newRow("effect") << 2 << 4 << 24 << 25;
        QTest::newRow("centre") << 3 << 6 << 5 << 6;
        QTest::newRow("subwoofer") << 4 << 7 << 7 << 8;
        QTest::newRow("surround") << 5 << 14 << 6 << 7;
    }
    void eqButtons()
    {
        QFETCH(int, channel);
        QFETCH(int, module);
        QFETCH(int, reset);
        QFETCH(int, bypass);
        MainForm *form = showTab(channel);
        Chartview *chart = form->chart();
        {
            TabFrames frames(form);
            eqButton(form, "pushButton_2")->click();
            QCOMPARE(eqChannels[channel].bypass, 255);
            QVERIFY(chart->bypassShown());
            showTab((channel + 1) % ChannelCount);
            showTab(channel);
            QVERIFY(chart->bypassShown());
            eqButton(form, "pushButton_2")->click();
            QCOMPARE(eqChannels[channel].bypass, 0);
            QVERIFY(!chart->bypassShown());
            QCOMPARE(frames.fromTab(), (QList<QByteArray> { paramFrame(module, bypass, 255), paramFrame(module, bypass, 0) }));
        }

        const EqChannelRecord defaults = eqChannels[channel];
        eqChannels[channel].gain[1] = 55;
        eqChannels[channel].freq[0] = 777;
        form->refresh();
        TabFrames frames(form);
        eqButton(form, "pushButton")->click();
        QCOMPARE(frames.fromTab(), QList<QByteArray> { paramFrame(module, reset, 0) });
        QCOMPARE(frames.all().size(), 1);
        QCOMPARE(eqChannels[channel].gain[1], defaults.gain[1]);
        QCOMPARE(eqChannels[channel].freq[0], defaults.freq[0]);
        QCOMPARE(bandWidgetTable.gainEdit(1, form->bandEditor()->ui)->text(), QStringLiteral("0.0dB"));
        const ChartParamBlock shown = chart->getParams();
        QCOMPARE(shown.gain[1], defaults.gain[1] / 10);
        if (channel == ChannelSub) {
            QCOMPARE(shown.hpfType, int(CrossoverLinkwitzRiley4));
            QCOMPARE(shown.lpfType, int(CrossoverLinkwitzRiley4));
            QCOMPARE(int(shown.hpfFreq), indexToHz(subLowCut));
            QCOMPARE(int(shown.lpfFreq), indexToHz(subHighCut));
        }
    }

    // Focus passing through an edit is no entry: tabbing through it, Return on the text
    // a refresh wrote and leaving it again store and send nothing, even where the edit
    // shows the nearest value it can for a stored value beyond its range. A typed number
    // is still stored and sent, once.
    void focusPassingThroughAnEditChangesNothing_data()
    {
        QTest::addColumn<int>("entry");
        for (int i = 0; i < editCases().size(); ++i)
            QTest::newRow(editCases().at(i).name) << i;
    }
    void focusPassingThroughAnEditChangesNothing()
    {
        QFETCH(int, entry);
        const EditCase &c = editCases().at(entry);
        const CaseEdit caseEdit(c, view, window);
        QVERIFY(caseEdit.ready());
        MyLineEdit *edit = caseEdit.edit;
        const StoreValues before;
        const AllWrites writes { window, view->controlPanel()->systemDialog() };
        const QString shown = edit->text();

        QVERIFY(focusOn(edit));
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_VERIFY(!edit->hasFocus());
        QVERIFY(focusOn(edit));
        QTest::keyClick(edit, Qt::Key_Return);
        edit->clearFocus();
        QCOMPARE(writes.frames(), QList<QByteArray>());
        QCOMPARE(StoreValues().changedFrom(before), QStringList());
        QCOMPARE(edit->text(), shown);

        QVERIFY(focusOn(edit));
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(StoreValues().changedFrom(before), QStringList { c.global });
        QCOMPARE(StoreValues().value(c.global), c.stored);
        QCOMPARE(writes.frames().size(), 1);
        if (focusOn(edit))
            QTest::keyClick(edit, Qt::Key_Tab);
        edit->clearFocus();
        QCOMPARE(writes.frames().size(), 1);
    }

    // A number the edit's validator holds as unfinished (outside its range, with no more
    // digits than its top) sends nothing, and Return or leaving the edit puts back what
    // a refresh shows, here the nearest value to one the edit cannot show.
    void unfinishedTextIsPutBack_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("leaving");
        for (int i = 0; i < editCases().size(); ++i) {
            // The band editor's fields take any text.
            if (QByteArray(editCases().at(i).name).startsWith("band "))
                continue;
            QTest::addRow("%s, Return", editCases().at(i).name) << i << false;
            QTest::addRow("%s, leaving", editCases().at(i).name) << i << true;
        }
    }
    void unfinishedTextIsPutBack()
    {
        QFETCH(int, entry);
        QFETCH(bool, leaving);
        const EditCase &c = editCases().at(entry);
        const CaseEdit caseEdit(c, view, window);
        QVERIFY(caseEdit.ready());
        MyLineEdit *edit = caseEdit.edit;
        const auto *validator = qobject_cast<const QIntValidator *>(edit->validator());
        QVERIFY(validator);
        QString unfinished = QString::number(validator->top() + 1);
        int cursor = 0;
        QCOMPARE(validator->validate(unfinished, cursor), QValidator::Intermediate);
        const StoreValues before;
        const AllWrites writes { window, view->controlPanel()->systemDialog() };
        const QString shown = edit->text();

        QVERIFY(focusOn(edit));
        edit->selectAll();
        QTest::keyClicks(edit, unfinished);
        QCOMPARE(edit->text(), unfinished);
        QTest::keyClick(edit, leaving ? Qt::Key_Tab : Qt::Key_Return);
        QCOMPARE(edit->text(), shown);
        QTRY_COMPARE(edit->hasFocus(), !leaving);
        edit->clearFocus();
        QCOMPARE(edit->text(), shown);
        QCOMPARE(writes.frames(), QList<QByteArray>());
        QCOMPARE(StoreValues().changedFrom(before), QStringList());
    }

    // The range table and the controls agree: each value the table holds is shown by a
    // control whose own range (slider, validator, buttons) is the table's, and every
    // band editor's gain slider spans the band gain range.
    void rangesMatchTheControls()
    {
        const QVector<ShownBy> controls = rangedControls(view);
        for (const ShownBy &c : controls)
            QVERIFY(rangeOf(c.value));
        for (int i = 0; i < storeRangeCount(); ++i) {
            const StoreRange &r = storeRangeAt(i);
            const QByteArray entry = "range entry " + QByteArray::number(i);
            int found = 0;
            for (const ShownBy &c : controls) {
                if (c.value != r.value)
                    continue;
                ++found;
                if (c.slider) {
                    QVERIFY2(c.slider->minimum() == r.low && c.slider->maximum() == r.high, entry.constData());
                }
                if (const auto *v = c.edit ? qobject_cast<const QIntValidator *>(c.edit->validator()) : nullptr) {
                    QVERIFY2(storedFromEdit(v->bottom(), c.reading) == r.low, entry.constData());
                    QVERIFY2(storedFromEdit(v->top(), c.reading) == r.high, entry.constData());
                }
                if (c.buttons)
                    QVERIFY2(r.low == 0 && r.high == c.buttons - 1, entry.constData());
            }
            QVERIFY2(found > 0, entry.constData());
        }
        for (int ch = 0; ch < ChannelCount; ++ch) {
            Form1 *editor = view->channelForm(ch)->bandEditor();
            for (int band = 0; band < eqChannels[ch].bandCount; ++band) {
                const DSlider *gain = bandWidgetTable.gainSlider(band, editor->ui);
                // Slider value v is a gain of 2v - 120 tenths.
                QCOMPARE(2 * gain->minimum() - 120, BandMinGain10);
                QCOMPARE(2 * gain->maximum() - 120, BandMaxGain10);
            }
        }
    }

    // A language change reaches every text set at run time: tabs, tab pages, band
    // editors, the control panel and its settings dialog.
    void languageChange()
    {
        auto *translator = new QTranslator(window);
        window->setTranslator(translator);
        eqChannels[ChannelEffect].eqMode = 0;
        SystemControl *system = view->controlPanel()->systemDialog();
        struct Expect
        {
            QStringList tabs;
            QString reset, bypass, peq, geq, gainCaption, musicKey, status, loadMode, systemTitle;
        };
        const Expect english { { "Music", "MIC", "EFF", "CEN", "SUB", "SUR" }, "EQ-Reset", "EQ-BYPASS", "PEQ", "GEQ",
                               "Gain:", "Music-KEY:", "Not Connected", "Load Mode", "System Set" };
        const Expect chinese { { "音乐", "麦克风", "效果", "中置输出", "超低音输出", "环绕输出" }, "EQ-复位", "EQ-直通", "参量",
                               "图示", "增益：", "音乐变调：", "设备未连接", "模式加载", "系统设置" };
        for (int language : { 1, 0, 1 }) {
            const Expect &e = language == 1 ? english : chinese;
            languageIndex = language;
            window->LanguageChange(language);
            QTRY_COMPARE(view->tabs()->tabText(0), e.tabs.at(0));
            for (int ch = 0; ch < ChannelCount; ++ch) {
                MainForm *form = view->channelForm(ch);
                QCOMPARE(view->tabs()->tabText(ch), e.tabs.at(ch));
                QCOMPARE(eqButton(form, "pushButton")->text(), e.reset);
                QCOMPARE(eqButton(form, "pushButton_2")->text(), e.bypass);
                QCOMPARE(eqPanel(form)->findChild<QLabel *>(QStringLiteral("label"))->text(),
                         ch == ChannelEffect ? e.geq : e.peq);
                QVERIFY(textsOf(form->bandEditor()).contains(e.gainCaption));
            }
            QVERIFY(textsOf(view->channelForm(0)->channelPage()).contains(e.musicKey));
            QCOMPARE(statusLabel(view)->text(), e.status);
            QCOMPARE(view->controlPanel()->findChild<QGroupBox *>(QStringLiteral("groupBox"))->title(), e.loadMode);
            QCOMPARE(system->windowTitle(), e.systemTitle);
        }
        QCoreApplication::removeTranslator(translator);
        languageIndex = 0;
    }
};

QTEST_MAIN(TestMainForm)
#include "test_mainform.moc"
