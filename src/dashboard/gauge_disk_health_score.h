#pragma once

#include "dashboard/model/cockpit_content.h"

#include <QWidget>

// A circular score ring (0 to 100, growing clockwise from the top) with the
// score in its centre and the status word below; compact draws it smaller.
class DiskHealthScoreGauge final : public QWidget {
    Q_OBJECT
public:
    explicit DiskHealthScoreGauge(QWidget* parent = nullptr);

    const DiskHealthScoreFields& fields() const { return m_fields; }
    void setFields(const DiskHealthScoreFields& fields);

    // Side of the ring's square frame: 52 compact, 64 otherwise.
    int ringSide() const { return m_fields.compact ? 52 : 64; }
    // The ring's frame in widget coordinates; the 8-wide stroke is centred on its edge.
    QRectF ringRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DiskHealthScoreFields m_fields;
};
