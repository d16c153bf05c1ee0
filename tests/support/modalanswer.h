#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Answers the next modal widget: the test's own code is blocked in exec() meanwhile, so
// a timer looks for the widget in the nested event loop and hands it to answer. The
// returned flag tells whether answer ran.
inline std::shared_ptr<bool> answerNextModal(std::function<void(QWidget *)> answer, int timeoutMs = 10000)
{
    auto answered = std::make_shared<bool>(false);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto *timer = new QTimer(qApp);
    timer->setObjectName(QStringLiteral("answerNextModal"));
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            *answered = true;
            answer(modal);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return answered;
}

// Stops every answer still waiting, so that one whose modal never came cannot answer
// a later test's modal.
inline void stopModalAnswers()
{
    for (QTimer *timer : qApp->findChildren<QTimer *>(QStringLiteral("answerNextModal"), Qt::FindDirectChildrenOnly)) {
        timer->stop();
        timer->deleteLater();
    }
}
