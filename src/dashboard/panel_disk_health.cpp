/*
 * Builds the disk health panel: a score gauge, four signal tiles between vertical dividers, and a
 * right column with the Check button above two painted status lines. The owner feeds it through
 * setFields for the measured values and setCheckView for the check cycle. Each of these ignores an
 * unchanged value and otherwise ends in refreshCheckColumn, which sets the button's feedback, tint
 * and enabled state. Clicking Check only emits checkRequested; the button changes only after the
 * owner passes a new check view. CheckLines reads the panel's text getters at paint time and keeps
 * no text of its own.
 */
#include "dashboard/panel_disk_health.h"

#include "dashboard/cockpit_painting.h"
#include "dashboard/gauge_disk_health_score.h"
#include "dashboard/model/cockpit_text.h"
#include "dashboard/model/cockpit_values.h"
#include "dashboard/panel_disk_health_signal.h"
#include "dashboard/panel_status_center.h"
#include "platform/ui/symbols.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

QFont buttonFont() { return cockpitCaptionFont(QFont::DemiBold); }
constexpr double kSymbol = 11;
constexpr double kIconGap = 5;

// The two lines under the button, painted.
class CheckLines final : public QWidget {
public:
    CheckLines(DiskHealthPanel* panel, QWidget* parent) : QWidget(parent), m_panel(panel) {
        // The height fits exactly the two text lines plus the 7 gap that paintEvent puts between
        // them.
        setFixedHeight(int(std::ceil(textLineHeight(cockpitCaption2Font()) + 7 + textLineHeight(cockpitCaptionFont()))));
    }
    // Set by refreshCheckColumn before it calls update(); it turns the first line green.
    bool completed = false;

protected:
    void paintEvent(QPaintEvent*) override {
        const CockpitColors& colors = CockpitColors::of(cockpitTheme(this));
        QPainter painter(this);
        // The column is narrow: its lines shrink a little rather than lose words.
        const TextLayout right{.minimumScale = 0.8, .alignment = Qt::AlignRight | Qt::AlignTop};
        const double first = textLineHeight(cockpitCaption2Font());
        // The texts are pulled from the panel on every paint, so refreshCheckColumn only needs to
        // set completed and call update().
        drawCockpitText(painter, QRectF(0, 0, width(), first), m_panel->resultLineText(), cockpitCaption2Font(),
                        completed ? readableText(themeColor(ColorRole::paletteGreen), cockpitTheme(this).theme())
                                  : colors.secondaryText,
                        right);
        drawCockpitText(painter, QRectF(0, first + 7, width(), textLineHeight(cockpitCaptionFont())),
                        m_panel->checkTimeLineText(), cockpitCaptionFont(), colors.primaryText, right);
    }

private:
    DiskHealthPanel* m_panel;
};

}  // namespace

DiskHealthCheckButton::DiskHealthCheckButton(QWidget* parent) : QAbstractButton(parent) {
    setToolTip(QStringLiteral("重新采样硬盘健康信号 / Resample disk health signals"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // A repaint every 80 ms gives about 12 frames a second. The angle itself comes from
    // m_spinClock, so a late timer tick does not slow the ring.
    m_spin.setInterval(80);
    connect(&m_spin, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

QString DiskHealthCheckButton::labelText() const {
    switch (m_feedback) {
    case DiskHealthCheckFeedback::idle: return QStringLiteral("重新检测 / Check");
    case DiskHealthCheckFeedback::checking: return QStringLiteral("检测中 / Checking");
    case DiskHealthCheckFeedback::completed: return QStringLiteral("检测完成 / Checked");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

void DiskHealthCheckButton::setState(DiskHealthCheckFeedback feedback, const QColor& tint) {
    // A repeated call with the same state returns before m_spinClock restarts, so the ring keeps
    // turning smoothly while the owner re-sends checking.
    if (feedback == m_feedback && tint == m_tint) return;
    // Only a change of feedback alters the label, and so the sizeHint, so only then is the layout
    // asked to measure again. A change of tint needs only a repaint.
    const bool resized = feedback != m_feedback;
    m_feedback = feedback;
    m_tint = tint;
    setText(labelText());
    setAccessibleName(labelText());
    if (feedback == DiskHealthCheckFeedback::checking) {
        m_spinClock.start();
        m_spin.start();
    } else {
        m_spin.stop();
    }
    if (resized) updateGeometry();
    update();
}

QSize DiskHealthCheckButton::sizeHint() const {
    // The width is the symbol, the gap, the label and 10 of padding on each side. The height adds
    // 5 above and below one text line.
    const double width = kSymbol + kIconGap + textWidth(buttonFont(), labelText()) + 2 * 10;
    return {int(std::ceil(width)), int(std::ceil(textLineHeight(buttonFont()) + 2 * 5))};
}

void DiskHealthCheckButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled button is painted at half opacity. It is disabled while the model refreshes or a
    // check runs.
    if (!isEnabled()) painter.setOpacity(0.5);
    // The rect is inset by half a pixel so the 1-wide border falls on whole pixels and is not
    // clipped at the widget edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_tint.darker(115), 1.0));
    painter.setBrush(isDown() ? m_tint.darker(110) : m_tint);
    painter.drawRoundedRect(box, 5, 5);

    const QColor label = labelOn(m_tint);
    const QRectF symbol(10, (height() - kSymbol) / 2, kSymbol, kSymbol);
    if (m_feedback == DiskHealthCheckFeedback::checking) {
        // An indeterminate progress indicator: a turning open ring.
        const int angle = int(m_spinClock.elapsed() * 360 / 1000 % 360);
        painter.setPen(QPen(label, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // QPainter takes arc angles in sixteenths of a degree, counter-clockwise, so the negated
        // start angle moves the 270-degree ring clockwise as time passes.
        painter.drawArc(symbol.adjusted(1, 1, -1, -1), -angle * 16, 270 * 16);
    } else {
        paintSymbol(painter, symbol,
                    m_feedback == DiskHealthCheckFeedback::idle ? QStringLiteral("arrow.clockwise")
                                                                : QStringLiteral("checkmark.circle.fill"),
                    label);
    }
    const double left = symbol.right() + kIconGap;
    drawCockpitText(painter, QRectF(left, 0, width() - left - 8, height()), labelText(), buttonFont(), label,
                    {.minimumScale = 0.8, .alignment = Qt::AlignLeft | Qt::AlignVCenter});
}

DiskHealthPanel::DiskHealthPanel(QWidget* parent)
    : QWidget(parent),
      m_panel(new StatusCenterPanel(QStringLiteral("硬盘健康检测 / Disk Health"), QString(), this)),
      m_score(new DiskHealthScoreGauge),
      m_button(new DiskHealthCheckButton) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_panel);

    // The row has no widget yet. The score, tiles, dividers and column are reparented when the row
    // reaches m_panel's content layout below.
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    m_score->setFixedWidth(112);
    row->addWidget(m_score, 0, Qt::AlignVCenter);
    // A divider comes before each tile and one more closes the row, so four tiles get five
    // dividers. Only the tiles take stretch 1, so they share the leftover width.
    for (int i = 0; i < 4; ++i) {
        row->addWidget(new CockpitDivider(Qt::Vertical, 72), 0, Qt::AlignVCenter);
        m_tiles[i] = new DiskHealthSignalView;
        row->addWidget(m_tiles[i], 1, Qt::AlignVCenter);
    }
    row->addWidget(new CockpitDivider(Qt::Vertical, 72), 0, Qt::AlignVCenter);

    auto* column = new QWidget;
    column->setFixedWidth(132);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(7);
    columnLayout->addWidget(m_button, 0, Qt::AlignRight);
    // CheckLines gets the panel as its source of text but the column as its Qt parent.
    m_checkLines = new CheckLines(this, column);
    columnLayout->addWidget(m_checkLines);
    row->addWidget(column, 0, Qt::AlignVCenter);

    auto* content = new QVBoxLayout;
    content->setSpacing(9);
    content->addLayout(row);
    m_panel->contentLayout()->addLayout(content);

    connect(m_button, &QAbstractButton::clicked, this, &DiskHealthPanel::checkRequested);
    // Runs once with the default fields and an idle check view, so the button has its label and
    // state before any data arrives.
    refreshCheckColumn();
}

void DiskHealthPanel::setFields(const DiskHealthPanelFields& fields) {
    // An identical update skips every child setter and the repaint.
    if (fields == m_fields) return;
    m_fields = fields;
    m_panel->setSubtitle(fields.subtitle);
    m_score->setFields(fields.score);
    for (int i = 0; i < 4; ++i) m_tiles[i]->setFields(fields.tiles[i]);
    refreshCheckColumn();
}

void DiskHealthPanel::setCheckView(const DiskHealthCheckView& view) {
    if (view == m_check) return;
    m_check = view;
    refreshCheckColumn();
}

QString DiskHealthPanel::resultLineText() const {
    return m_check.feedback == DiskHealthCheckFeedback::completed ? QStringLiteral("结果已更新 / Result updated")
                                                                  : QStringLiteral("上次检测 / Last check");
}

QString DiskHealthPanel::checkTimeLineText() const {
    // An invalid time leaves the second line empty.
    return m_check.checkedAt.isValid() ? checkTimeText(m_check.checkedAt) : QString();
}

void DiskHealthPanel::refreshCheckColumn() {
    const bool completed = m_check.feedback == DiskHealthCheckFeedback::completed;
    // Completed overrides the level colour with green. Otherwise the button takes the colour of
    // the current health level.
    m_button->setState(m_check.feedback, completed ? themeColor(ColorRole::paletteGreen) : m_fields.levelColor);
    // The button is disabled while the model refreshes or a check is under way, so a click cannot
    // start a second check on top of the first.
    m_button->setEnabled(!m_check.modelRefreshing && m_check.feedback != DiskHealthCheckFeedback::checking);
    // The cast holds because the constructor sets m_checkLines to a CheckLines and nothing else
    // assigns it.
    static_cast<CheckLines*>(m_checkLines)->completed = completed;
    m_checkLines->update();
}
