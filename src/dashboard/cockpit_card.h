#pragma once

#include <QWidget>

// A card whose height follows its texts (a row or a gauge).
//
// A refresh usually brings values of the same height, and a layout pass
// costs more than painting the card, so a change of fields asks for a new
// layout only when the height for the current width changed. The layout
// keeps heights it asked for at other widths; those may then be stale, so
// the next resize asks for a new layout once.
class CockpitCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    template <typename Change>
    void changeFields(Change&& change) {
        const int before = width() > 0 ? heightForWidth(width()) : -1;
        change();
        if (before < 0 || heightForWidth(width()) != before) updateGeometry();
        else m_otherWidthsStale = true;
        update();
    }

    void resizeEvent(QResizeEvent* event) override {
        if (m_otherWidthsStale) {
            m_otherWidthsStale = false;
            updateGeometry();
        }
        QWidget::resizeEvent(event);
    }

private:
    bool m_otherWidthsStale = false;
};
