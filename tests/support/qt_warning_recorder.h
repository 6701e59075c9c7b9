#pragma once

// Records the warnings Qt prints while it lives (QFont::setPointSizeF and
// the like), so a test can fail on them instead of letting them scroll by.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QtWarningRecorder {
public:
    QtWarningRecorder() {
        s_current = this;
        m_previous = qInstallMessageHandler(&record);
    }
    ~QtWarningRecorder() {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QtWarningRecorder(const QtWarningRecorder&) = delete;
    QtWarningRecorder& operator=(const QtWarningRecorder&) = delete;

    const QStringList& warnings() const { return m_warnings; }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (s_current && type != QtDebugMsg && type != QtInfoMsg) s_current->m_warnings << message;
        if (s_current && s_current->m_previous) s_current->m_previous(type, context, message);
    }

    static inline QtWarningRecorder* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_warnings;
};
