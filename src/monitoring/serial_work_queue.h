#pragma once

#include <QString>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <memory>

// Somewhere to run background jobs one after another.
class WorkQueue {
public:
    virtual ~WorkQueue() = default;
    virtual void submit(std::function<void()> job) = 0;
};

// A worker thread of its own that runs the submitted jobs in order. The
// thread is made on the first job and ends when idle for a while; the
// destructor waits for the jobs already submitted.
class SerialWorkQueue final : public WorkQueue {
public:
    SerialWorkQueue(const QString& label, QThread::Priority priority);
    ~SerialWorkQueue() override;

    void submit(std::function<void()> job) override;
    QString label() const { return m_pool.objectName(); }

private:
    QThreadPool m_pool;
};
