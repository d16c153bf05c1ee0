#include "data/alldata.h"
#include "eq/chartview.h"
#include "layout/textroom.h"
#include "maincontrol.h"
#include "mainform.h"
#include "mainview.h"
#include "mainwindow.h"
#include "promptdialog.h"
#include "promptmessages.h"
#include "systemcontrol.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <iterator>

// Every text the panel shows must fit its widget at the size the window opens with, in
// both languages and with the widest values the controls can hold: a clipped or
// scrolled value reads as another number. Screenshots of every page go to
// text_room_shots/ beside the test, for a look by eye.

namespace {

// The screen the window must open on whole.
constexpr QSize smallestScreen(1280, 800);

// The link status label shows one of these.
const char *const linkStates[] = { "设备未连接", "请稍后......", "已连接", "设备已断开" };

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QString shotPath(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/text_room_shots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

// Band editor texts come from the store only: load each end of every range.
void recordBandExtremes(TextRoom::WidestTexts *widest, MainForm *form)
{
    EqChannelRecord &record = eqChannels[form->channelIndex()];
    const EqChannelRecord saved = record;
    const float ends[2][3] = { { 20, 3, -120 }, { 20000, 150, 120 } };
    for (const auto &end : ends) {
        std::fill(std::begin(record.freq), std::end(record.freq), end[0]);
        std::fill(std::begin(record.q), std::end(record.q), end[1]);
        std::fill(std::begin(record.gain), std::end(record.gain), end[2]);
        form->refresh();
        widest->record(form);
    }
    record = saved;
    form->refresh();
}

// One language's walk through the panel: the widest texts seen so far and every text
// that does not fit, named by page and widget.
class Walk
{
public:
    explicit Walk(const QString &language) : lang(language) {}

    QStringList failures;

    // The master volumes at every value and the link status in each of its states.
    void panel(MainControl *panel)
    {
        widest.sweepSliders(panel);
        auto *status = panel->findChild<QLabel *>(QStringLiteral("label_conn"));
        QVERIFY(status);
        for (const char *state : linkStates) {
            status->setText(QLabel::tr(state));
            widest.record(panel);
        }
    }

    void tabs(QWidget *window, MainView *view)
    {
        for (int tab = 0; tab < view->tabs()->count() && !QTest::currentTestFailed(); ++tab) {
            view->tabs()->setCurrentIndex(tab);
            settle();
            MainForm *form = view->channelForm(tab);
            QVERIFY(form);
            recordBandExtremes(&widest, form);
            // The effect tab has a page per effect mode, each with its own controls.
            if (tab != ChannelEffect) {
                page(window, form, QStringLiteral("tab%1").arg(tab));
                continue;
            }
            for (const char *mode : { "Echo", "Rev" }) {
                auto *button = form->findChild<QPushButton *>(QStringLiteral("pushButton_Echo_") + QLatin1String(mode));
                QVERIFY(button);
                button->click();
                settle();
                page(window, form, QStringLiteral("tab%1-%2").arg(tab).arg(QString::fromLatin1(mode).toLower()));
            }
        }
    }

    void systemDialog(SystemControl *system)
    {
        system->show();
        QVERIFY(QTest::qWaitForWindowExposed(system));
        widest.sweepSliders(system);
        widest.apply(system);
        settle();
        check(system, QStringLiteral("system"));
        system->hide();
    }

    void messages(PromptDialog *prompt)
    {
        prompt->show();
        QVERIFY(QTest::qWaitForWindowExposed(prompt));
        // Every message the panel has, from the table its windows show them from.
        for (int i = 0; i < int(Message::Count); ++i) {
            const PromptMessage &m = promptMessage(Message(i));
            prompt->setPrompt(QLabel::tr(m.title), QLabel::tr(m.text), m.type);
            settle();
            check(prompt, QStringLiteral("message%1").arg(i));
        }
        prompt->hide();
    }

private:
    // The band editor's texts come from the store, loaded at both ends before; the
    // chart redraws on every step and shows no text that is measured here.
    void page(QWidget *window, MainForm *form, const QString &name)
    {
        form->chart()->setDrawingEnabled(false);
        widest.sweepSliders(form->findChild<QWidget *>(QStringLiteral("widget_change")));
        form->chart()->setDrawingEnabled(true);
        widest.apply(window);
        settle();
        check(window, name);
    }

    void check(QWidget *window, const QString &name)
    {
        const QString where = lang + QLatin1Char('-') + name;
        for (const QString &f : TextRoom::overflows(window))
            failures.append(where + QStringLiteral(": ") + f);
        QVERIFY(window->grab().save(shotPath(where)));
    }

    QString lang;
    TextRoom::WidestTexts widest;
};

} // namespace

class TestTextRoom : public QObject
{
    Q_OBJECT

private slots:
    // The measures hold for the fonts the install step puts on every machine.
    void initTestCase()
    {
        const QStringList families = QFontDatabase().families();
        for (const char *family : { "WenQuanYi Micro Hei", "Norasi", "Liberation Sans" })
            QVERIFY2(families.contains(QLatin1String(family)),
                     qPrintable(QStringLiteral("font %1 missing: run scripts/install-deps").arg(QLatin1String(family))));
    }

    void everyTextFits_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Chinese") << 0;
        QTest::newRow("English") << 1;
    }
    void everyTextFits()
    {
        QFETCH(int, language);
        // Without a platform theme Qt falls back to 12 points; the desktop's generic theme
        // gives the widgets that name no size 9 points, as Windows does.
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
        languageIndex = language;
        MainWindow window;
        QTranslator translator;
        QVERIFY(translator.load(MainWindow::translationFile(language)));
        QCoreApplication::installTranslator(&translator);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        QCOMPARE(QFontInfo(QFont(QStringLiteral("微软雅黑"))).family(), QStringLiteral("WenQuanYi Micro Hei"));
        QVERIFY2(window.width() <= smallestScreen.width() && window.height() <= smallestScreen.height(),
                 qPrintable(QStringLiteral("the window opens at %1 x %2").arg(window.width()).arg(window.height())));

        auto *view = window.findChild<MainView *>();
        QVERIFY(view);
        auto *prompt = view->findChild<PromptDialog *>();
        QVERIFY(prompt);
        Walk walk(language == 0 ? QStringLiteral("ch") : QStringLiteral("en"));
        walk.panel(view->controlPanel());
        if (!QTest::currentTestFailed())
            walk.tabs(&window, view);
        if (!QTest::currentTestFailed())
            walk.systemDialog(view->controlPanel()->systemDialog());
        if (!QTest::currentTestFailed())
            walk.messages(prompt);
        if (QTest::currentTestFailed())
            return;
        // QtTest cuts long messages short: every failure gets a line of its own.
        for (const QString &failure : walk.failures)
            qInfo().noquote() << failure;
        QVERIFY2(walk.failures.isEmpty(), qPrintable(QStringLiteral("%1 texts do not fit").arg(walk.failures.size())));
    }
};

QTEST_MAIN(TestTextRoom)
#include "test_text_room.moc"
