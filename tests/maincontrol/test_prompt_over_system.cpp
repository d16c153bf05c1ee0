#include "data/alldata.h"
#include "data/settingsfile.h"
#include "maincontrol.h"
#include "mainview.h"
#include "mainwindow.h"
#include "promptdialog.h"
#include "promptmessages.h"
#include "support/modalanswer.h"
#include "systemcontrol.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include <algorithm>

// A message the view shows while System Set is open opens above that dialog, as its
// child for as long as it shows. It must look as it does anywhere else: the buttons of
// its own kind, in the language the user chose.

namespace {

// The buttons a user sees on a message, left to right.
QStringList visibleButtons(QWidget *prompt)
{
    auto *box = prompt->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (!box)
        return { QStringLiteral("no button box") };
    QList<QAbstractButton *> shown;
    for (QAbstractButton *b : box->buttons()) {
        if (b->isVisible())
            shown.append(b);
    }
    std::sort(shown.begin(), shown.end(), [](QAbstractButton *a, QAbstractButton *b) { return a->x() < b->x(); });
    QStringList texts;
    for (QAbstractButton *b : shown)
        texts.append(b->text());
    return texts;
}

struct Seen
{
    bool exposed = false;
    QWidget *above = nullptr;
    QStringList buttons;
};

// Notes what the next message shows once it is on the screen, then answers it with OK.
// It answers whatever it saw: a check that fails must not leave a dialog open.
std::shared_ptr<bool> noteAndAnswer(Seen *seen)
{
    return answerNextModal([=](QWidget *modal) {
        seen->exposed = QTest::qWaitForWindowExposed(modal);
        seen->above = modal->parentWidget();
        seen->buttons = visibleButtons(modal);
        auto *box = modal->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        if (box && box->button(QDialogButtonBox::Ok))
            box->button(QDialogButtonBox::Ok)->click();
        else
            modal->close();
    });
}

} // namespace

class TestPromptOverSystem : public QObject
{
    Q_OBJECT

private slots:
    void ownButtonsOverSystemSet_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("okOnly");
        QTest::addColumn<QStringList>("okCancel");
        QTest::newRow("Chinese") << "0" << QStringList { "确定" } << QStringList { "确定", "取消" };
        QTest::newRow("English") << "1" << QStringList { "OK" } << QStringList { "OK", "cancel" };
    }
    // Each message is seen once on the main window, then with System Set open; a kind
    // with Cancel comes between the others, so that no kind inherits another's buttons.
    void ownButtonsOverSystemSet()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, okOnly);
        QFETCH(QStringList, okCancel);
        QVERIFY(writeSetting(settingsFilePath, QStringLiteral("language"), language));
        MainWindow window;
        QTranslator *translator = MainWindow::installStartLanguage(&window);
        window.setTranslator(translator);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainView *view = window.view();
        auto *prompt = view->findChild<PromptDialog *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(prompt);
        SystemControl *system = view->controlPanel()->systemDialog();
        auto *openSystem = view->controlPanel()->findChild<QPushButton *>(QStringLiteral("pushButton_systemSet"));
        QVERIFY(openSystem);

        const struct {
            Message message;
            const char *name;
            bool withCancel;
        } messages[] = {
            { Message::FactoryResetDone, "restore success", false },
            { Message::ConfirmFactoryReset, "restore factory setting?", true },
            { Message::SerialPortLost, "USB connection error", false },
        };
        for (const auto &m : messages) {
            const QStringList expected = m.withCancel ? okCancel : okOnly;
            const QString name = QLatin1String(m.name);
            Seen alone;
            auto answered = noteAndAnswer(&alone);
            QCOMPARE(prompt->showMessage(m.message), 1);
            QVERIFY(*answered && alone.exposed);
            QCOMPARE(alone.above, view);
            QVERIFY2(alone.buttons == expected, qPrintable(name + QStringLiteral(" alone: ") + alone.buttons.join(',')));

            Seen over;
            QWidget *systemSeen = nullptr;
            answerNextModal([&](QWidget *modal) {
                systemSeen = modal;
                if (modal == system && QTest::qWaitForWindowExposed(system)) {
                    noteAndAnswer(&over);
                    prompt->showMessage(m.message);
                }
                modal->close();
            });
            openSystem->click();
            QCOMPARE(systemSeen, system);
            QVERIFY(over.exposed);
            QCOMPARE(over.above, system);
            QVERIFY2(over.buttons == expected, qPrintable(name + QStringLiteral(" over System Set: ") + over.buttons.join(',')));
            QCOMPARE(prompt->parentWidget(), view);
        }
        stopModalAnswers();
        QCoreApplication::removeTranslator(translator);
        languageIndex = 0;
    }
};

QTEST_MAIN(TestPromptOverSystem)
#include "test_prompt_over_system.moc"
