#pragma once

#include "dashboard/cockpit_card.h"
#include "dashboard/model/cockpit_content.h"

// A row with a coloured dot, a title, a value (up to two lines, shrinking to
// 72 %) and a detail line.
class StatusRow final : public CockpitCard {
    Q_OBJECT
public:
    explicit StatusRow(QWidget* parent = nullptr);

    const StatusRowFields& fields() const { return m_fields; }
    void setFields(const StatusRowFields& fields);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatusRowFields m_fields;
    // The last height asked for, by width; the layout asks many times.
    struct Measured {
        int width = -1;
        int height = 0;
    };
    mutable Measured m_measured;
};
