#include "panelfixture.h"

#include "support/modalanswer.h"
#include "systemcontrol.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"
#include "widgets/switchbutton.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTranslator>

using namespace PanelTest;

namespace {
int *rowValue(int row)
{
    int *const values[6] = { &musicMaxVolume, &micMaxVolume, &effectMaxVolume,
                             &musicPowerOnVolume, &micPowerOnVolume, &effectPowerOnVolume };
    return values[row];
}
} // namespace

class TestSystemControl : public QObject
{
    Q_OBJECT

private:
    SystemControl *dialog = nullptr;
    QSignalSpy *sent = nullptr;
    QSignalSpy *maxChanged = nullptr;

    SwitchButton *switchNamed(const char *name) const
    {
        return dialog->findChild<SwitchButton *>(QLatin1String(name));
    }

    // Store, slider and edit of a row agree on value.
    void checkRow(int row, int value)
    {
        QCOMPARE(*rowValue(row), value);
        QCOMPARE(dialog->sliderAt(row)->value(), value);
        QCOMPARE(dialog->editAt(row)->text(), QString::number(value));
    }

    // Puts the store into the dialog and forgets what that sent.
    void load(int musicMax, int musicPowerOn)
    {
        musicMaxVolume = musicMax;
        musicPowerOnVolume = musicPowerOn;
        dialog->refresh();
        sent->clear();
        maxChanged->clear();
    }

    QList<int> maxChanges() const
    {
        QList<int> result;
        for (const QList<QVariant> &args : *maxChanged)
            result.append(args.at(0).toInt());
        return result;
    }

private slots:
    void init()
    {
        resetStore();
        dialog = new SystemControl;
        // As the panel does on its first showing: the sliders start from the store.
        dialog->refresh();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        sent = new QSignalSpy(dialog, &SystemControl::CommunicationWrite);
        maxChanged = new QSignalSpy(dialog, &SystemControl::Max_VOL_Change);
    }
    void cleanup()
    {
        delete maxChanged;
        delete sent;
        delete dialog;
    }

    void constructed()
    {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("系统设置"));
        QCOMPARE(dialog->size(), QSize(542, 290));
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        for (int row = 0; row < 6; ++row) {
            QVERIFY(dialog->editAt(row)->validator());
            QCOMPARE(dialog->sliderAt(row)->maximum(), 80);
        }
        QVERIFY(!dialog->editAt(6));
        QVERIFY(!dialog->sliderAt(-1));
        // Tab order: the six sliders, then the six edits.
        QWidget *w = dialog->sliderAt(0);
        for (int row = 1; row < 6; ++row) {
            w = w->nextInFocusChain();
            QCOMPARE(w, static_cast<QWidget *>(dialog->sliderAt(row)));
        }
        QCOMPARE(w->nextInFocusChain(), static_cast<QWidget *>(dialog->editAt(0)));
    }

    // Every row sends its store value to its parameter of the system module; a maximum
    // also tells the panel.
    void rowSend_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("byEdit");
        QTest::addColumn<int>("parameter");
        const int parameters[6] = { 2, 4, 6, 1, 3, 5 };
        const char *names[6] = { "music max", "mic max", "effect max", "music power-on", "mic power-on",
                                 "effect power-on" };
        for (bool byEdit : { false, true })
            for (int row = 0; row < 6; ++row)
                QTest::newRow(qPrintable(QStringLiteral("%1 by %2").arg(names[row], byEdit ? "edit" : "slider")))
                    << row << byEdit << parameters[row];
    }
    void rowSend()
    {
        QFETCH(int, row);
        QFETCH(bool, byEdit);
        QFETCH(int, parameter);
        const int value = row < 3 ? 60 : 40;
        if (byEdit)
            enter(dialog->editAt(row), QString::number(value));
        else
            dialog->sliderAt(row)->setValue(value);
        checkRow(row, value);
        QCOMPARE(writes(*sent), QList<Write> { paramWrite(8, parameter, value) });
        QCOMPARE(maxChanges(), row < 3 ? QList<int> { row } : QList<int>());
    }

    // Return finishes an edit and nothing more: the reset button is not the dialog's
    // default button, so it never asks the factory-reset question.
    void returnInEditDoesNotReset()
    {
        auto answered = answerNextModal([](QWidget *m) { qobject_cast<QDialog *>(m)->reject(); }, 500);
        enter(dialog->editAt(0), QStringLiteral("70"));
        QTest::qWait(600);
        QVERIFY(!*answered);
        QCOMPARE(writes(*sent), QList<Write> { paramWrite(8, 2, 70) });
    }

    // An edit that would put the power-on volume above the maximum is refused.
    void editKeepsTheRule_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("max below power-on") << 0 << "30" << false;
        QTest::newRow("max equal to power-on") << 0 << "40" << true;
        QTest::newRow("max raised") << 0 << "75" << true;
        QTest::newRow("power-on above max") << 3 << "70" << false;
        QTest::newRow("power-on equal to max") << 3 << "60" << true;
        QTest::newRow("power-on lowered") << 3 << "0" << true;
    }
    void editKeepsTheRule()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        load(60, 40);
        const int before = *rowValue(row);
        enter(dialog->editAt(row), typed);
        const int parameter = row == 0 ? 2 : 1;
        if (!accepted) {
            checkRow(row, before);
            QVERIFY(sent->isEmpty());
            QVERIFY(maxChanged->isEmpty());
            return;
        }
        checkRow(row, typed.toInt());
        QCOMPARE(writes(*sent), QList<Write> { paramWrite(8, parameter, typed.toInt()) });
        QCOMPARE(maxChanges(), row == 0 ? QList<int> { 0 } : QList<int>());
        // The other row of the pair is untouched.
        checkRow(row == 0 ? 3 : 0, row == 0 ? 40 : 60);
    }

    // A refused row shows its stored value as a refresh does, the nearest value its
    // slider can show, and sends nothing. The unit's 200 reads signed as -56.
    void refusedRowShowsNearest_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("paired");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("microphone power-on -56, 79 above a maximum of 76") << 4 << -56 << 76 << "79" << "0";
        QTest::newRow("music maximum 200, 30 below a power-on of 40") << 0 << 200 << 40 << "30" << "80";
    }
    void refusedRowShowsNearest()
    {
        QFETCH(int, row);
        QFETCH(int, stored);
        QFETCH(int, paired);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const int pairedRow = row < 3 ? row + 3 : row - 3;
        *rowValue(row) = stored;
        *rowValue(pairedRow) = paired;
        load(musicMaxVolume, musicPowerOnVolume);
        QCOMPARE(dialog->editAt(row)->text(), shown);
        enter(dialog->editAt(row), typed);
        QCOMPARE(*rowValue(row), stored);
        QCOMPARE(dialog->editAt(row)->text(), shown);
        QCOMPARE(dialog->sliderAt(row)->value(), shown.toInt());
        QVERIFY(sent->isEmpty());
        QVERIFY(maxChanged->isEmpty());
    }

    // A maximum slider drags the power-on volume down with it; only the maximum is sent.
    void maximumSliderPullsPowerOn()
    {
        load(60, 40);
        dialog->sliderAt(0)->setValue(30);
        checkRow(0, 30);
        checkRow(3, 30);
        QCOMPARE(writes(*sent), QList<Write> { paramWrite(8, 2, 30) });
        QCOMPARE(maxChanges(), QList<int> { 0 });
    }

    // A power-on slider stops at the maximum and sends the maximum.
    void powerOnSliderStopsAtMaximum()
    {
        load(60, 40);
        dialog->sliderAt(3)->setValue(70);
        checkRow(3, 60);
        checkRow(0, 60);
        QCOMPARE(writes(*sent), QList<Write> { paramWrite(8, 1, 60) });
        QVERIFY(maxChanged->isEmpty());
    }

    void switches_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("parameter");
        QTest::newRow("mute") << "widget_mute" << 0x0C;
        QTest::newRow("lock") << "widget_lock" << 0x0D;
    }
    void switches()
    {
        QFETCH(QString, name);
        QFETCH(int, parameter);
        SwitchButton *s = switchNamed(qPrintable(name));
        int &stored = parameter == 0x0C ? systemMute : panelLock;
        QTest::mouseClick(s, Qt::LeftButton);
        QVERIFY(s->isChecked());
        QCOMPARE(stored, 255);
        QTest::mouseClick(s, Qt::LeftButton);
        QVERIFY(!s->isChecked());
        QCOMPARE(stored, 0);
        QCOMPARE(writes(*sent), (QList<Write> { paramWrite(8, parameter, 255), paramWrite(8, parameter, 0) }));

        // A refresh sets the switch from the store and sends nothing; an uploaded FF
        // held as -1 counts as on.
        sent->clear();
        for (int value : { 255, 0, -1 }) {
            stored = value;
            dialog->refresh();
            QCOMPARE(s->isChecked(), value != 0);
        }
        QVERIFY(sent->isEmpty());
    }

    // The reset is asked of the central view once confirmed, which sends it; another
    // exchange under way refuses it without asking, also one that started while the
    // confirmation was up.
    void factoryReset_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("busyBefore");
        QTest::addColumn<bool>("busyOnceAsked");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("requested");
        QTest::newRow("Cancel") << false << false << false << true << false;
        QTest::newRow("OK") << true << false << false << true << true;
        QTest::newRow("busy") << true << true << true << false << false;
        QTest::newRow("busy once confirmed") << true << false << true << true << false;
    }
    void factoryReset()
    {
        QFETCH(bool, ok);
        QFETCH(bool, busyBefore);
        QFETCH(bool, busyOnceAsked);
        QFETCH(bool, asked);
        QFETCH(bool, requested);
        QSignalSpy resets(dialog, &SystemControl::factoryResetRequested);
        busyFlag = busyBefore;
        Shown shown;
        auto answered = answerNextModal([&](QWidget *m) {
            busyFlag = busyOnceAsked;
            answerPrompt(m, ok, &shown);
        });
        dialog->findChild<QPushButton *>(QStringLiteral("pushButton_reset"))->click();
        stopModalAnswers();
        QCOMPARE(*answered, asked);
        if (asked) {
            QCOMPARE(shown.title, QStringLiteral("恢复出厂设置"));
            QCOMPARE(shown.text, QStringLiteral("是否恢复出厂设置？"));
        }
        QCOMPARE(resets.count(), requested ? 1 : 0);
        QVERIFY(sent->isEmpty());
        QCOMPARE(busyFlag, busyOnceAsked);
        QVERIFY(dialog->isVisible());
    }

    // A refresh loads the store as it stands and sends nothing, also when a new maximum
    // lies below where the power-on slider stood.
    void refreshLoadsStoreUnchanged()
    {
        load(80, 75);
        micMaxVolume = 50;
        micPowerOnVolume = 50;
        effectMaxVolume = 20;
        effectPowerOnVolume = 0;
        musicMaxVolume = 30;
        musicPowerOnVolume = 10;
        dialog->refresh();
        checkRow(0, 30);
        checkRow(1, 50);
        checkRow(2, 20);
        checkRow(3, 10);
        checkRow(4, 50);
        checkRow(5, 0);
        QVERIFY(sent->isEmpty());
        QVERIFY(maxChanged->isEmpty());
    }

    // Pixel sizes follow the screen's resolution; the header's is set last.
    void fontsFollowScreen()
    {
        const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
        auto *header = dialog->findChild<QLabel *>(QStringLiteral("label_2"));
        QCOMPARE(header->font().pixelSize(), int(dpi * 12 / 72));
        auto *caption = dialog->findChild<QLabel *>(QStringLiteral("label_8"));
        QCOMPARE(caption->font().family(), QStringLiteral("Microsoft YaHei"));
        QCOMPARE(caption->font().pixelSize(), int(dpi * 10 / 72));
        QCOMPARE(dialog->editAt(5)->font().pixelSize(), int(dpi * 9 / 72));
        QCOMPARE(switchNamed("widget_lock")->font().weight(), int(QFont::Bold));
    }

    void retranslateToEnglish()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/language/en.qm")));
        QCoreApplication::installTranslator(&translator);
        dialog->retranslate();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("System Set"));
        const QStringList names { "label_8", "label_7", "label_6", "label_5", "label_4", "label", "label_2",
                                  "label_3", "label_13" };
        const QStringList texts { "Mus Max Vol:", "Mic Max Vol:", "Eff Max Vol:", "Mus Min Vol:", "Mic Min Vol:",
                                  "Eff Min Vol:", "Volume Set", "Mute:", "Lock:" };
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(dialog->findChild<QLabel *>(names.at(i))->text(), texts.at(i));
        QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_reset"))->text(),
                 QStringLiteral("Restore Factory Setting"));
    }
};

QTEST_MAIN(TestSystemControl)
#include "test_systemcontrol.moc"
