#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <functional>

// Answers the next modal window of type T once it is showing. A click that opens a dialog with
// exec() returns only when the dialog is gone, so the answer has to come from a timer that runs
// inside the dialog's own event loop. The timer gives up after five seconds, so that a dialog
// that never opens fails its test instead of answering a later one.
template <class T>
void answerModal(std::function<void(T *)> answer)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    const QDeadlineTimer deadline(5000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, answer] {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        const bool ready = modal && modal->isVisible();
        if (!ready && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (ready)
            answer(modal);
    });
    timer->start();
}

// Lets the event loop run until no modal window is open, at most five seconds: a dialog is shown
// with open(), so the action that showed it has returned before the dialog is answered, and the
// change its answer makes comes after that. True when every dialog has gone.
inline bool dialogsAnswered()
{
    return QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000);
}
