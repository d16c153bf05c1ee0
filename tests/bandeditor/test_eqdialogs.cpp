// The two placeholder equaliser dialogs: their forms and the one shortcut that closes each.

#include "eq/microphoneeqdialog.h"
#include "eq/musiceqdialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
// Builds a new dialog for each data row, so one closed by a shortcut never carries over to the
// next. The caller owns it through the base class, whose virtual destructor deletes the right
// type.
std::unique_ptr<QDialog> makeDialog(bool music)
{
    if (music)
        return std::make_unique<MusicEQDialog>();
    return std::make_unique<MicrophoneEQDialog>();
}
} // namespace

class TestEqDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Checks names, sizes and the nesting of the layouts. A cast gives null when a layout is of
    // another kind, so each result is verified before use: a failed QVERIFY leaves the test at
    // once.
    void forms()
    {
        MusicEQDialog music;
        QCOMPARE(music.objectName(), QStringLiteral("MusicEQDialog"));
        QCOMPARE(music.windowTitle(), QStringLiteral("Music EQ"));
        QCOMPARE(music.size(), QSize(320, 240));
        QCOMPARE(music.findChild<QPushButton *>("pushButton")->text(), QStringLiteral("PushButton"));
        auto *outer = qobject_cast<QVBoxLayout *>(music.layout());
        QVERIFY(outer);
        QCOMPARE(outer->objectName(), QStringLiteral("verticalLayout"));
        // A default QMargins is 0 on all four sides, so the outer layout may add no border.
        QCOMPARE(outer->contentsMargins(), QMargins());
        auto *inner = qobject_cast<QHBoxLayout *>(outer->itemAt(0)->layout());
        QVERIFY(inner);
        QCOMPARE(inner->objectName(), QStringLiteral("horizontalLayout"));
        QCOMPARE(inner->itemAt(0)->widget()->objectName(), QStringLiteral("pushButton"));

        MicrophoneEQDialog mic;
        QCOMPARE(mic.objectName(), QStringLiteral("MicrophoneEQDialog"));
        QCOMPARE(mic.windowTitle(), QStringLiteral("Microphone EQ"));
        QCOMPARE(mic.size(), QSize(320, 240));
        auto *grid = qobject_cast<QGridLayout *>(mic.layout());
        QVERIFY(grid);
        QCOMPARE(grid->objectName(), QStringLiteral("gridLayout"));
        QCOMPARE(grid->contentsMargins(), QMargins());
        // itemAtPosition takes the row first: the nested grid sits in the second row of the outer
        // one.
        auto *cell = qobject_cast<QGridLayout *>(grid->itemAtPosition(1, 0)->layout());
        QVERIFY(cell);
        QCOMPARE(cell->objectName(), QStringLiteral("gridLayout_2"));
        auto *button = qobject_cast<QPushButton *>(cell->itemAtPosition(0, 0)->widget());
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Microphone"));

        for (QDialog *d : { static_cast<QDialog *>(&music), static_cast<QDialog *>(&mic) }) {
            const Qt::WindowFlags flags = d->windowFlags();
            // The window type is a field of several bits, and Qt::Dialog includes the bit of
            // Qt::Window. A plain "&" would also accept an ordinary window, so the whole field is
            // masked out and compared. The hints below are single bits and can be tested directly.
            QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
            QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
            QVERIFY(d->isHidden());
        }
    }

    // Ctrl with the dialog's own letter closes it, also with Shift or Alt added. The bare letter,
    // the other dialog's letter and Escape must leave it open, although a plain QDialog closes on
    // Escape.
    void shortcuts_data()
    {
        QTest::addColumn<bool>("music");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        // Held as int because a row's values must match their column's type exactly; the casts in
        // the rows serve the same end.
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("music ctrl+m") << true << int(Qt::Key_M) << ctrl << true;
        QTest::newRow("music ctrl+shift+m") << true << int(Qt::Key_M) << int(ctrl | Qt::ShiftModifier) << true;
        QTest::newRow("music m") << true << int(Qt::Key_M) << 0 << false;
        QTest::newRow("music ctrl+h") << true << int(Qt::Key_H) << ctrl << false;
        QTest::newRow("music escape") << true << int(Qt::Key_Escape) << 0 << false;
        QTest::newRow("music return") << true << int(Qt::Key_Return) << 0 << false;
        QTest::newRow("mic ctrl+h") << false << int(Qt::Key_H) << ctrl << true;
        QTest::newRow("mic ctrl+shift+h") << false << int(Qt::Key_H) << int(ctrl | Qt::ShiftModifier) << true;
        QTest::newRow("mic alt+ctrl+h") << false << int(Qt::Key_H) << int(ctrl | Qt::AltModifier) << true;
        QTest::newRow("mic h") << false << int(Qt::Key_H) << 0 << false;
        QTest::newRow("mic ctrl+m") << false << int(Qt::Key_M) << ctrl << false;
        QTest::newRow("mic escape") << false << int(Qt::Key_Escape) << 0 << false;
    }
    // Keys go to the focused button first, as typed, and reach the dialog from there.
    void shortcuts()
    {
        QFETCH(bool, music);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        std::unique_ptr<QDialog> dialog = makeDialog(music);
        // Counts how often the dialog ended, which its visibility alone can't tell.
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        // Keyboard focus needs an active window, so the target is looked up only after this wait.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        // With no focused widget there would be nothing to send the key to, so the dialog itself
        // takes it.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get();

        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // The key is delivered before keyClick returns, so no wait is needed. Ctrl+M on the music
        // dialog must leave it hidden with one finished signal, Escape visible with none.
        QCOMPARE(dialog->isVisible(), !closes);
        QCOMPARE(finished.count(), closes ? 1 : 0);
    }
};

// Creates the QApplication that widgets need before the tests run. The class is declared in a
// source file, so its moc output has to be included after it.
QTEST_MAIN(TestEqDialogs)
#include "test_eqdialogs.moc"
