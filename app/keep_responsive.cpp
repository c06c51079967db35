#include "keep_responsive.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

namespace app {

void keepResponsiveWhile(const std::function<void()>& work)
{
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create(work));
    // Delivered to this thread's loop, so it cannot be missed if the work ends first.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The loop also ends when the program is asked to quit; the work is bounded.
    thread->wait();
}

printing::spooler::Presence probeResponsively()
{
    printing::spooler::Presence presence;
    keepResponsiveWhile([&presence] { presence = printing::spooler::probe(); });
    return presence;
}

}  // namespace app
