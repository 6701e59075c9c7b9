/*
 * Runs jobs one at a time on a QThreadPool limited to one thread, which is named by the label.
 */
#include "monitoring/serial_work_queue.h"

SerialWorkQueue::SerialWorkQueue(const QString& label, QThread::Priority priority) {
    m_pool.setObjectName(label);
    m_pool.setMaxThreadCount(1);
    m_pool.setThreadPriority(priority);
}

SerialWorkQueue::~SerialWorkQueue() {
    m_pool.waitForDone();
}

void SerialWorkQueue::submit(std::function<void()> job) {
    m_pool.start(std::move(job));
}
