#include "base/jobcontrol.h"

#include <QMutexLocker>

namespace {
QMutex hookMutex;
JobControl::Hook &hook()
{
    static JobControl::Hook h;
    return h;
}
} // namespace

void JobControl::setProgress(int percent)
{
    m_progress.store(percent < 0 ? -1 : std::min(percent, 100));
    tick();
}

void JobControl::setStep(const QString &text)
{
    {
        QMutexLocker lock(&m_mutex);
        m_step = text;
    }
    tick();
}

QString JobControl::step() const
{
    QMutexLocker lock(&m_mutex);
    return m_step;
}

void JobControl::tick()
{
    Hook h;
    {
        QMutexLocker lock(&hookMutex);
        h = hook();
    }
    if (h)
        h(*this);
}

JobControl::Hook JobControl::setTickHook(Hook h)
{
    QMutexLocker lock(&hookMutex);
    Hook previous = std::move(hook());
    hook() = std::move(h);
    return previous;
}
