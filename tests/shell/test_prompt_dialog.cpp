/*
 * Checks PromptDialog from the outside: a message goes in through the constructor, setPrompt or
 * showMessage, and its title, text, picture and buttons are read back from the window and from
 * child widgets looked up by object name. Cases that run the dialog modally are blocked inside
 * exec or showMessage until it is answered, so they first register a handler with answerNextModal.
 * That handler works on the open dialog and mostly stores what it sees in locals of the case,
 * which are compared once the blocking call has returned.
 */
#include "support/modalanswer.h"
#include "promptdialog.h"
#include "promptmessages.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

class TestPromptDialog : public QObject
{
    Q_OBJECT

private:
    // Depends on the object name "buttonBox": if the form renames it, findChild returns null and
    // the call on it crashes instead of failing a check. The box itself returns null for a
    // standard button it does not hold.
    static QPushButton *button(PromptDialog &d, QDialogButtonBox::StandardButton which)
    {
        return d.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(which);
    }
    // The picture is set through the button's style sheet, so the whole sheet is returned and
    // callers search it for the image's file name.
    static QString picture(PromptDialog &d)
    {
        return d.findChild<QPushButton *>(QStringLiteral("pushButton"))->styleSheet();
    }
    static QLabel *label(PromptDialog &d) { return d.findChild<QLabel *>(QStringLiteral("label")); }
    // The texts of the buttons the box shows (or will show once the dialog is up).
    static QStringList buttonsShown(PromptDialog &d)
    {
        QStringList texts;
        for (QAbstractButton *b : d.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->buttons()) {
            // isHidden rather than !isVisible: children of a dialog not yet shown are all
            // invisible, but only those hidden explicitly count as hidden, so this also works
            // before the dialog opens.
            if (!b->isHidden())
                texts.append(b->text());
        }
        return texts;
    }

private slots:
    // The constructor sets up its message as setPrompt does, buttons included; a type
    // that is no kind opens as an error. The owners build it as an error.
    void constructedAsOwnersBuildIt_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("error, as the owners build it") << int(PromptError) << "error1.png" << QStringList { "确定" };
        QTest::newRow("device") << int(PromptDevice) << "devices1.png" << QStringList { "确定" };
        QTest::newRow("error with cancel") << int(PromptErrorCancel) << "error1.png" << QStringList { "确定", "取消" };
        QTest::newRow("no kind") << 7 << "error1.png" << QStringList { "确定" };
    }
    void constructedAsOwnersBuildIt()
    {
        QFETCH(int, type);
        QFETCH(QString, picture);
        QFETCH(QStringList, buttons);
        PromptDialog d(QStringLiteral("错误提示"), QStringLiteral("错误文本"), type);
        QCOMPARE(d.windowTitle(), QStringLiteral("错误提示"));
        QCOMPARE(label(d)->text(), QStringLiteral("错误文本"));
        // QFETCH has declared a local named picture that hides the helper of the same name, hence
        // this->.
        QVERIFY2(this->picture(d).contains(picture), qPrintable(this->picture(d)));
        QCOMPARE(buttonsShown(d), buttons);
        QCOMPARE(d.size(), QSize(404, 123));
        // Equal minimum and maximum mean the size is fixed, so neither the user nor a layout can
        // change it.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QVERIFY(label(d)->wordWrap());
    }

    void setPromptByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("error") << int(PromptError) << "error1.png" << QStringList { "确定" };
        QTest::newRow("device") << int(PromptDevice) << "devices1.png" << QStringList { "确定" };
        QTest::newRow("error with cancel") << int(PromptErrorCancel) << "error1.png" << QStringList { "确定", "取消" };
    }
    // Each type is set up after a message of every other kind, so nothing of the
    // previous message may survive.
    void setPromptByType()
    {
        QFETCH(int, type);
        QFETCH(QString, picture);
        QFETCH(QStringList, buttons);
        // Counting from PromptError to PromptErrorCancel relies on the kinds having consecutive
        // values. The row's own type is among them, so setting the same kind twice is covered too.
        // The dialog is built anew in each pass, which leaves a single known predecessor.
        for (int before = PromptError; before <= PromptErrorCancel; ++before) {
            PromptDialog d(QStringLiteral("t"), QStringLiteral("x"), PromptError);
            d.setPrompt(QStringLiteral("before"), QStringLiteral("before"), before);
            d.setPrompt(QStringLiteral("标题"), QStringLiteral("正文"), type);
            QCOMPARE(d.windowTitle(), QStringLiteral("标题"));
            QCOMPARE(label(d)->text(), QStringLiteral("正文"));
            QVERIFY2(this->picture(d).contains(picture), qPrintable(this->picture(d)));
            QCOMPARE(buttonsShown(d), buttons);
        }
    }

    // The keys work as the form has them, whichever kind came before: the message opens
    // with the focus on OK, Tab walks OK, Cancel (when shown), the picture and back to
    // OK, and Return presses OK.
    void keyboardAsTheFormHasIt()
    {
        PromptDialog d(QStringLiteral("t"), QStringLiteral("x"), PromptError);
        d.setModal(true);
        auto *picture = d.findChild<QPushButton *>(QStringLiteral("pushButton"));
        // One dialog serves the whole sequence, so Cancel is shown, hidden, shown and hidden
        // again. A tab order that breaks when the button goes away or comes back shows up in a
        // later pass.
        for (int type : { PromptErrorCancel, PromptDevice, PromptErrorCancel, PromptError }) {
            d.setPrompt(QStringLiteral("a"), QStringLiteral("b"), type);
            // The list holds the focus on opening and then after each Tab. With Cancel that is
            // four entries from three presses, without it three entries from two; the closing "OK"
            // proves that the chain is a ring.
            const QStringList expected = type == PromptErrorCancel ? QStringList { "OK", "Cancel", "picture", "OK" }
                                                                   : QStringList { "OK", "picture", "OK" };
            QStringList focus;
            auto answered = answerNextModal([&](QWidget *w) {
                // Without an exposed window the keys prove nothing. Closing it lets exec return,
                // and the empty focus list then fails the comparison instead of the test hanging.
                if (!QTest::qWaitForWindowExposed(w)) {
                    w->close();
                    return;
                }
                const QHash<QWidget *, QString> names { { button(d, QDialogButtonBox::Ok), QStringLiteral("OK") },
                                                        { button(d, QDialogButtonBox::Cancel), QStringLiteral("Cancel") },
                                                        { picture, QStringLiteral("picture") } };
                for (int i = 0; i < expected.size(); ++i) {
                    // No key is sent in the first round, so the first entry is the focus the
                    // dialog opened with.
                    if (i > 0)
                        QTest::keyClick(w, Qt::Key_Tab);
                    // A widget outside the three known ones is recorded as "?", which makes a
                    // stray tab stop visible in the failure output.
                    focus.append(names.value(d.focusWidget(), QStringLiteral("?")));
                }
                QTest::keyClick(w, Qt::Key_Return);
                // Still visible means Return did not press a closing button. Closing here ends
                // exec with 0, which the comparison with 1 reports.
                if (w->isVisible())
                    w->close();
            });
            const int result = d.exec();
            QVERIFY(*answered);
            // Compared out here because a failing QCOMPARE returns only from the function it
            // stands in; inside the handler it would leave the dialog open.
            QCOMPARE(focus, expected);
            QCOMPARE(result, 1);
        }
    }

    void unknownTypeChangesOnlyTitleAndText()
    {
        PromptDialog d(QStringLiteral("t"), QStringLiteral("x"), PromptError);
        // Starts from the device kind because it differs from the error the constructor set: if an
        // unknown type fell back to error, as it does in the constructor, the picture would give
        // it away.
        d.setPrompt(QStringLiteral("a"), QStringLiteral("b"), PromptDevice);
        // Values on both sides of the valid range, with 3 and 7 above it.
        for (int type : { -1, 3, 7 }) {
            d.setPrompt(QStringLiteral("c"), QStringLiteral("d"), type);
            QCOMPARE(d.windowTitle(), QStringLiteral("c"));
            QCOMPARE(label(d)->text(), QStringLiteral("d"));
            QVERIFY(picture(d).contains(QLatin1String("devices1.png")));
            QCOMPARE(buttonsShown(d), QStringList { "确定" });
        }
    }

    void execResult_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("result");
        // "how" selects the answer: 0 clicks OK, 1 clicks Cancel, 2 closes the window. The results
        // are QDialog's Accepted (1) and Rejected (0), so closing must count the same as Cancel.
        QTest::newRow("OK") << 0 << 1;
        QTest::newRow("Cancel") << 1 << 0;
        QTest::newRow("window closed") << 2 << 0;
    }
    void execResult()
    {
        QFETCH(int, how);
        QFETCH(int, result);
        PromptDialog d(QStringLiteral("t"), QStringLiteral("x"), PromptError);
        // This kind is the one that shows Cancel, which the second row has to click.
        d.setPrompt(QStringLiteral("恢复出厂设置"), QStringLiteral("是否恢复出厂设置？"), PromptErrorCancel);
        d.setModal(true);
        auto answered = answerNextModal([how](QWidget *w) {
            auto *dialog = qobject_cast<PromptDialog *>(w);
            QVERIFY(dialog);
            if (how == 2)
                dialog->close();
            else
                button(*dialog, how == 0 ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        QCOMPARE(d.exec(), result);
        QVERIFY(*answered);
    }

    void resetWhileOpen_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("tabs"); // presses of Tab before the message is re-set
        QTest::newRow("to OK only") << int(PromptErrorCancel) << int(PromptDevice) << "devices1.png"
                                    << QStringList { "确定" } << 0;
        // One Tab moves the focus from OK to Cancel, so the new message hides the very button that
        // has the focus. The focus must then land on OK, or Return would not press it.
        QTest::newRow("to OK only, Cancel focused") << int(PromptErrorCancel) << int(PromptDevice) << "devices1.png"
                                                    << QStringList { "确定" } << 1;
        QTest::newRow("to OK and Cancel") << int(PromptDevice) << int(PromptErrorCancel) << "error1.png"
                                          << QStringList { "确定", "取消" } << 0;
    }
    // A message re-set while the dialog is open shows in place, and Return then
    // presses OK.
    void resetWhileOpen()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, picture);
        QFETCH(QStringList, buttons);
        QFETCH(int, tabs);
        PromptDialog d(QStringLiteral("t"), QStringLiteral("x"), PromptError);
        d.setPrompt(QStringLiteral("a"), QStringLiteral("b"), from);
        d.setModal(true);
        QStringList shown;
        QString pictureShown;
        QString title;
        QWidget *focus = nullptr;
        answerNextModal([&](QWidget *w) {
            const bool exposed = QTest::qWaitForWindowExposed(w);
            for (int i = 0; i < tabs; ++i)
                QTest::keyClick(w, Qt::Key_Tab);
            d.setPrompt(QStringLiteral("连接完成！"), QStringLiteral("     设备连接完成！"), to);
            // Recorded before Return is sent, while the dialog is still open, so the values
            // describe the message in place and not the state after closing.
            shown = buttonsShown(d);
            pictureShown = this->picture(d);
            title = d.windowTitle();
            focus = d.focusWidget();
            if (exposed)
                QTest::keyClick(w, Qt::Key_Return);
            // Closed, it answers 0: a Return that pressed no OK fails without a hang.
            if (w->isVisible())
                w->close();
        });
        // 1 can only come from Return reaching OK, since the fallback close gives 0.
        QCOMPARE(d.exec(), 1);
        QCOMPARE(shown, buttons);
        QVERIFY2(pictureShown.contains(picture), qPrintable(pictureShown));
        QCOMPARE(title, QStringLiteral("连接完成！"));
        QCOMPARE(focus, button(d, QDialogButtonBox::Ok));
    }

    // A message for a dialog already open takes its place there: the open dialog is not
    // run a second time (Qt would refuse with a warning), and the caller learns -1.
    void messageWhileOpenShowsInPlace()
    {
        QWidget owner;
        PromptDialog d(QStringLiteral("t"), QStringLiteral("x"), PromptError, &owner);
        int nestedResult = 0;
        QString titleShown;
        // A Qt message handler is a plain function pointer, so the lambda cannot capture; a static
        // local is reachable without capturing. It outlives the call, hence the reset on the next
        // line.
        static int refusals;
        refusals = 0;
        // While installed, this handler swallows Qt's messages and only counts those with the
        // wording of QDialog's warning about a nested exec.
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            refusals += m.contains(QLatin1String("Recursive call"));
        });
        answerNextModal([&](QWidget *w) {
            QCOMPARE(w, &d);
            // Runs while the outer showMessage is still waiting. It has to return at once with -1;
            // the click on OK below then ends the outer call, which answers 1.
            nestedResult = d.showMessage(Message::Connected);
            titleShown = d.windowTitle();
            button(d, QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(d.showMessage(Message::SerialPortLost), 1);
        qInstallMessageHandler(previous);
        QCOMPARE(refusals, 0);
        QCOMPARE(nestedResult, -1);
        QCOMPARE(titleShown, QStringLiteral("连接完成！"));
        QCOMPARE(label(d)->text(), QStringLiteral("     设备连接完成！"));
        QCOMPARE(d.parentWidget(), &owner);
    }

    // Opened while another modal dialog is up, the message is that dialog's child for as
    // long as it shows, then its owner's again. The move brings the style of a dialog
    // with a style sheet (as System Set has); the message keeps its own buttons.
    void messageOpensAboveModalDialog()
    {
        QWidget owner;
        PromptDialog d(QStringLiteral("t"), QStringLiteral("x"), PromptError, &owner);
        QDialog other;
        other.setStyleSheet(QStringLiteral("background-color: rgb(60,60,60);"));
        other.setModal(true);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // The parent and transient parent have to be noted while the message is up, because the
        // dialog is back with its owner by the time showMessage returns.
        QWidget *above = nullptr;
        QWindow *transient = nullptr;
        QStringList buttons;
        answerNextModal([&](QWidget *w) {
            above = w->parentWidget();
            // The transient parent is what the window system is told about, so it is checked apart
            // from the widget parent: a move that changed only the latter could leave the message
            // behind the other dialog.
            transient = w->windowHandle()->transientParent();
            buttons = buttonsShown(d);
            button(d, QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(d.showMessage(Message::FactoryResetDone), 1);
        QCOMPARE(above, &other);
        QCOMPARE(transient, other.windowHandle());
        QCOMPARE(buttons, QStringList { "确定" });
        QCOMPARE(d.parentWidget(), &owner);
        // QWidget::setParent without window flags turns a dialog into an embedded child. This
        // makes sure that the way back to the owner kept it a window of its own.
        QVERIFY(d.isWindow());
    }

    void longTextWrapsWithoutGrowing()
    {
        PromptDialog d(QStringLiteral("t"), QStringLiteral("x"), PromptError);
        const QString text = QStringLiteral("请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！"
                                            "请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！");
        d.setPrompt(QStringLiteral("设备没反应了！"), text, PromptError);
        // Shown first so that the layout has given the label its real width before it is measured.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.size(), QSize(404, 123));
        QCOMPARE(label(d)->width(), 281);
        // Needing more height than one line of the font at the label's width of 281 proves that
        // the text wraps.
        QVERIFY(label(d)->heightForWidth(281) > label(d)->fontMetrics().height());
    }
};

QTEST_MAIN(TestPromptDialog)
#include "test_prompt_dialog.moc"
