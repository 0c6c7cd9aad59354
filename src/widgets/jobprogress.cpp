#include "widgets/jobprogress.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPointer<QDialog> runningDialog;

// The bar shows a percentage when the job knows one, else it just moves.
void showProgress(QProgressBar *bar, int percent)
{
    if (percent < 0) {
        bar->setRange(0, 0);
    } else {
        bar->setRange(0, 100);
        bar->setValue(percent);
    }
}

} // namespace

JobProgress::JobProgress(QObject *parent)
    : QObject(parent)
    , m_poll(new QTimer(this))
{
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, &JobProgress::refresh);
}

JobProgress::~JobProgress()
{
    // Whatever would have been told of the result is of no use any more.
    m_done = nullptr;
    cancelAndWait();
}

QDialog *JobProgress::currentDialog()
{
    return runningDialog;
}

bool JobProgress::run(QWidget *parent, const QString &title, const Job &job, int showAfter)
{
    auto control = std::make_shared<JobControl>();
    QThread *thread = QThread::create([control, &job] { job(*control); });

    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("JobProgressDialog"));
    dialog.setWindowTitle(title);
    // Input to every other window waits; painting and timers go on.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto *step = new QLabel(title, &dialog);
    step->setObjectName(QStringLiteral("lblStep"));
    step->setMinimumWidth(320);
    auto *bar = new QProgressBar(&dialog);
    bar->setObjectName(QStringLiteral("pbJob"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), &dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(step);
    layout->addWidget(bar);
    layout->addLayout(buttons);
    showProgress(bar, -1);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [control, cancel, step] {
        control->cancel();
        cancel->setEnabled(false);
        step->setText(QStringLiteral("正在取消…"));
    });
    // Esc or the window's close would only hide the window: they cancel too.
    QObject::connect(&dialog, &QDialog::rejected, cancel, &QPushButton::click);

    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (!dialog.isVisible() && clock.elapsed() >= showAfter)
            dialog.show();
        if (!control->isCancelled()) {
            const QString text = control->step();
            if (!text.isEmpty())
                step->setText(text);
            cancel->setEnabled(control->cancellable());
        }
        showProgress(bar, control->progress());
    });
    poll.start(50);
    const QPointer<QDialog> outer = runningDialog;
    runningDialog = &dialog;
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    runningDialog = outer;
    return !control->isCancelled();
}

bool JobProgress::start(QStatusBar *bar, const QString &caption, Job job, std::function<void(bool cancelled)> done)
{
    if (isRunning())
        return false;
    m_control = std::make_shared<JobControl>();
    m_done = std::move(done);
    m_bar = bar;
    if (bar) {
        m_caption = new QLabel(caption, bar);
        m_caption->setObjectName(QStringLiteral("JobProgressCaption"));
        m_progress = new QProgressBar(bar);
        m_progress->setObjectName(QStringLiteral("JobProgressBar"));
        m_progress->setMaximumWidth(160);
        m_progress->setMaximumHeight(16);
        showProgress(m_progress, -1);
        bar->addPermanentWidget(m_caption);
        bar->addPermanentWidget(m_progress);
    }
    auto control = m_control;
    m_thread = QThread::create([control, job = std::move(job)] { job(*control); });
    connect(m_thread, &QThread::finished, this, &JobProgress::finish);
    m_thread->start();
    m_poll->start();
    return true;
}

bool JobProgress::isRunning() const
{
    return m_thread != nullptr;
}

void JobProgress::cancelAndWait()
{
    if (!m_thread)
        return;
    m_control->cancel();
    m_thread->wait();
    finish();
}

void JobProgress::refresh()
{
    if (m_progress && m_control)
        showProgress(m_progress, m_control->progress());
}

void JobProgress::finish()
{
    if (!m_thread)
        return;   // the queued finished() of a job already handled by cancelAndWait()
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_poll->stop();
    delete m_caption;
    delete m_progress;
    const bool cancelled = m_control->isCancelled();
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(cancelled);
}
