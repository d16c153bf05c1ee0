#pragma once

#include "data/alldata.h"
#include "promptdialog.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// What the panel and the settings dialog share in their tests: a store back at its
// start values, frames written out by hand, and answers to their modal messages.
namespace PanelTest {

// The values these windows read and write, as the store starts.
inline void resetStore()
{
    musicVolume = micVolume = effectVolume = 0;
    musicMaxVolume = micMaxVolume = effectMaxVolume = 80;
    musicPowerOnVolume = micPowerOnVolume = effectPowerOnVolume = 0;
    systemMute = panelLock = 0;
    currentMode = 0;
    musicKey = 5;
    musicInput = 1;
    busyFlag = false;
    languageIndex = 0;
    recallBuffer.clear();
}

// A5 67 "5928", the length 04, then module, parameter, value and their 8-bit sum.
inline QByteArray paramFrame(int module, int parameter, int value)
{
    QByteArray frame = QByteArray::fromHex("A56735393238") + char(4);
    frame += char(module);
    frame += char(parameter);
    frame += char(value);
    frame += char((module + parameter + value) & 0xFF);
    return frame;
}

inline QByteArray paramAck(int module, int parameter)
{
    return QByteArray::fromHex("3582") + char(module) + char(parameter);
}

struct Write
{
    QByteArray expected;
    QByteArray frame;
    bool operator==(const Write &o) const { return expected == o.expected && frame == o.frame; }
};

inline Write paramWrite(int module, int parameter, int value)
{
    return { paramAck(module, parameter), paramFrame(module, parameter, value) };
}

// The CommunicationWrite emissions a spy recorded, in order.
inline QList<Write> writes(const QSignalSpy &spy)
{
    QList<Write> result;
    for (const QList<QVariant> &args : spy)
        result.append({ args.at(0).toByteArray(), args.at(1).toByteArray() });
    return result;
}

// Types over an edit's text and finishes with Return, as the user does: the edits act
// only on a text the user changed, not on one the program set.
inline void enter(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

struct Shown
{
    QString title;
    QString text;
};

// Answers a PromptDialog with OK or Cancel and notes what it showed.
inline void answerPrompt(QWidget *modal, bool ok, Shown *shown)
{
    auto *dialog = qobject_cast<PromptDialog *>(modal);
    QVERIFY(dialog);
    shown->title = dialog->windowTitle();
    shown->text = dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
}

// Answers a QMessageBox with its only button and notes what it showed.
inline void answerMessageBox(QWidget *modal, Shown *shown)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    QVERIFY(box);
    shown->title = box->windowTitle();
    shown->text = box->text();
    QCOMPARE(box->buttons().size(), 1);
    box->buttons().first()->click();
}

} // namespace PanelTest

namespace QTest {
template<>
inline char *toString(const PanelTest::Write &w)
{
    return qstrdup(QByteArray(w.expected.toHex(' ') + " | " + w.frame.toHex(' ')).constData());
}
} // namespace QTest
