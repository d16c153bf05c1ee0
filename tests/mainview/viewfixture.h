#pragma once

// What the central view's tests share: the frames the view sends written out by hand,
// the view's private slots called as the link calls them, and answers to its prompts.

#include "data/alldata.h"
#include "image/storeprobe.h"
#include "maincontrol.h"
#include "maincontrol/panelfixture.h"
#include "mainview.h"
#include "support/modalanswer.h"
#include "ui_maincontrol.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace ViewTest {

using PanelTest::Shown;
using PanelTest::Write;

// A5 67 "5928", then the length byte and the payload.
inline QByteArray frame(const char *lengthAndPayload)
{
    return frameHeader + QByteArray::fromHex(lengthAndPayload);
}

inline Write hostOnline()
{
    return { QByteArray::fromHex("3582017F"), frame("02 01 7F") };
}

inline Write hostOffline()
{
    return { QByteArray::fromHex("35820100"), frame("02 01 00") };
}

// Request of upload block k: expected 10 k and the block's length in 01 bytes.
inline Write blockRequest(int k)
{
    const int lengths[] = { 114, 44, 43, 42, 29 };
    QByteArray expected = QByteArray::fromHex("10") + char(k);
    expected += QByteArray(lengths[k - 1] - 2, char(0x01));
    return { expected, frameHeader + QByteArray::fromHex("050000 10") + char(k) + char(0x08) };
}

// Recall of user mode m: 09 m 10 01 08, expected 35 82 09 m.
inline Write modeRecall(int m)
{
    return { QByteArray::fromHex("358209") + char(m),
             frameHeader + QByteArray::fromHex("05 09") + char(m) + QByteArray::fromHex("10 01 08") };
}

inline QByteArray hexBytes(const QString &text)
{
    return QByteArray::fromHex(text.toLatin1());
}

// The prompt the view shows, answered with OK as soon as it is up.
class PromptWatch
{
public:
    PromptWatch()
        : answered(answerNextModal([this](QWidget *w) { PanelTest::answerPrompt(w, true, &shown); }))
    {
    }
    ~PromptWatch() { stopModalAnswers(); }
    bool seen() const { return *answered; }
    QString title() const { return shown.title; }
    QString text() const { return shown.text; }

private:
    Shown shown;
    std::shared_ptr<bool> answered;
};

// Every message dialog shown while it lives, each answered with OK as soon as this
// thread's queue holds nothing else for it: what it said and the window it opened
// above. A message that replaced the one shown while it was up counts as one more, and
// so does every nested exec() of an open dialog, which Qt refuses with a warning.
class MessageLog : public QObject
{
public:
    struct Entry
    {
        QString title;
        QString text;
        QWidget *above;
        QWindow *transientParent;
    };

    MessageLog()
    {
        current = this;
        previousHandler = qInstallMessageHandler(&MessageLog::handler);
        qApp->installEventFilter(this);
    }
    ~MessageLog() override
    {
        qApp->removeEventFilter(this);
        qInstallMessageHandler(previousHandler);
        current = nullptr;
    }

    QList<Entry> entries;
    int nestedExecs = 0;

    int count() const { return entries.size() + nestedExecs; }
    QStringList texts() const
    {
        QStringList list;
        for (const Entry &e : entries)
            list << e.text;
        return list;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<PromptDialog *>(watched);
        if (!dialog || event->type() != QEvent::Show)
            return false;
        entries.append(read(dialog));
        QPointer<PromptDialog> shown(dialog);
        QTimer::singleShot(0, this, [this, shown] {
            if (!shown || !shown->isVisible())
                return;
            const Entry now = read(shown);
            if (now.title != entries.last().title || now.text != entries.last().text)
                entries.append(now);
            shown->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        });
        return false;
    }

private:
    static Entry read(PromptDialog *dialog)
    {
        QWidget *parent = dialog->parentWidget();
        return { dialog->windowTitle(), dialog->findChild<QLabel *>(QStringLiteral("label"))->text(),
                 parent ? parent->window() : nullptr,
                 dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr };
    }
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (current && message.contains(QLatin1String("exec: Recursive call")))
            ++current->nestedExecs;
        if (current && current->previousHandler)
            current->previousHandler(type, context, message);
    }

    static inline MessageLog *current = nullptr;
    QtMessageHandler previousHandler = nullptr;
};

// The view's slots for the link, called the way the link's queued signals call them.
inline void dispatch(MainView *view, const QByteArray &reply)
{
    QVERIFY(QMetaObject::invokeMethod(view, "CommunicationData", Qt::DirectConnection, Q_ARG(QByteArray, reply)));
}

inline void checkout(MainView *view, int code)
{
    QVERIFY(QMetaObject::invokeMethod(view, "CommunicationCheckout", Qt::DirectConnection, Q_ARG(int, code)));
}

inline QLabel *statusLabel(MainView *view)
{
    return view->controlPanel()->ui->label_conn;
}

inline QPushButton *connectButton(MainView *view)
{
    return view->controlPanel()->ui->pushButton_conn;
}

} // namespace ViewTest
