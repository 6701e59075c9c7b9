#pragma once

#include "dashboard/model/cockpit_content.h"

#include <QWidget>

// A compact tile: symbol and title, a coloured value and a detail line.
class DiskHealthSignalView final : public QWidget {
    Q_OBJECT
public:
    explicit DiskHealthSignalView(QWidget* parent = nullptr);

    const DiskHealthSignalFields& fields() const { return m_fields; }
    void setFields(const DiskHealthSignalFields& fields);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DiskHealthSignalFields m_fields;
};
