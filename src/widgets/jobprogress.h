#pragma once

#include "base/jobcontrol.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QThread;
class QTimer;
class QWidget;

// Runs a long job on a thread of its own so that the windows keep painting
// (the main window's clock keeps ticking) while it works, shows its progress
// and offers to cancel it.
//
// The job gets a JobControl to report progress on and to look for a cancel.
// It must open whatever database connection it needs itself, on its own
// thread (a connection belongs to the thread that made it), and hand its
// results back through variables it captured: the runner gives them to the
// caller on the GUI thread once the job has ended.
//
// Two ways to wait:
// - run(): the caller's code waits in a local event loop, with a small
//   application-modal progress window (shown only when the job lasts longer
//   than showAfter), and goes on when the job has ended. Handlers keep
//   their straight-line shape; tests call them as before.
// - start(): the job runs in the background with a bar in a status bar;
//   done() is called on the GUI thread when it has ended.
// A runner that goes away while its job runs cancels the job and waits for it.
class JobProgress : public QObject
{
    Q_OBJECT
public:
    using Job = std::function<void(JobControl &job)>;

    explicit JobProgress(QObject *parent = nullptr);
    ~JobProgress() override;

    // Runs the job to its end; true unless it was cancelled.
    // title names the window; the job's steps name what it does.
    static bool run(QWidget *parent, const QString &title, const Job &job, int showAfter = 400);

    // Starts the job in the background; its bar (objectName "JobProgressBar")
    // and caption appear in the status bar until it ends. False when a job of
    // this runner is still running.
    bool start(QStatusBar *bar, const QString &caption, Job job, std::function<void(bool cancelled)> done);
    bool isRunning() const;
    // Asks the running job to stop and waits for it to end.
    void cancelAndWait();

    // The progress window of the job being run, for tests: its cancel button
    // is "btnCancel", its bar "pbJob", its text "lblStep".
    static QDialog *currentDialog();

private:
    void finish();
    void refresh();

    std::shared_ptr<JobControl> m_control;
    QThread *m_thread = nullptr;
    QTimer *m_poll = nullptr;
    QPointer<QStatusBar> m_bar;
    QPointer<QLabel> m_caption;
    QPointer<QProgressBar> m_progress;
    std::function<void(bool)> m_done;
};
