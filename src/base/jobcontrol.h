#pragma once

#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>

// What a long job running on a thread of its own shares with the window that
// waits for it: the progress the job reports and the cancel the user asks
// for. Every member may be called from any thread.
//
// A job reports through a pointer that may be null (nobody watches); the
// free functions below take care of that.
class JobControl
{
public:
    // 0..100, or -1 while the job cannot tell how far it is.
    void setProgress(int percent);
    int progress() const { return m_progress.load(); }

    // What the job does now ("正在检查数据…"); shown above the bar.
    void setStep(const QString &text);
    QString step() const;

    // A job past the point where stopping would leave something half done
    // says so; the cancel button is then disabled.
    void setCancellable(bool on) { m_cancellable.store(on); }
    bool cancellable() const { return m_cancellable.load(); }

    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }

    // Called by the job now and then while it works (each progress report
    // calls it too). Runs the hook, if any.
    void tick();

    // Runs on the job's thread at every tick: tests make a job slow with it,
    // or cancel it at a chosen point. Empty by default.
    using Hook = std::function<void(JobControl &job)>;
    static Hook setTickHook(Hook hook);

private:
    std::atomic<int> m_progress{-1};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_cancellable{true};
    mutable QMutex m_mutex;
    QString m_step;
};

// Null-safe helpers for code that may run with or without a watcher.
namespace Job {
inline bool cancelled(const JobControl *job) { return job && job->isCancelled(); }
inline void progress(JobControl *job, int percent)
{
    if (job)
        job->setProgress(percent);
}
inline void step(JobControl *job, const QString &text)
{
    if (job)
        job->setStep(text);
}
inline void tick(JobControl *job)
{
    if (job)
        job->tick();
}
// The text a job gives as its error when it stopped because it was cancelled.
inline const QString CancelledText = QStringLiteral("操作已取消。");
} // namespace Job
