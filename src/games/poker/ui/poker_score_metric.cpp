#include "games/poker/ui/poker_score_metric.h"

#include "games/poker/ui/poker_style.h"
#include "platform/ui/symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace PokerStyle;

namespace {

constexpr double kPadding = 16;
constexpr double kIconFrame = 24;
constexpr double kSpacing = 10;

QFont titleFont() { return PokerStyle::font(10, QFont::DemiBold); }
QFont valueFont() { return PokerStyle::font(16, QFont::Bold); }

} // namespace

PokerScoreMetric::PokerScoreMetric(QString icon, QString title, QString value, QColor tint, QWidget* parent)
    : QWidget(parent), m_icon(std::move(icon)), m_title(std::move(title)), m_value(std::move(value)), m_tint(tint) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void PokerScoreMetric::setValue(const QString& value) {
    if (value == m_value) return;
    m_value = value;
    updateGeometry();
    update();
}

QSize PokerScoreMetric::sizeHint() const {
    const QFontMetricsF title(titleFont()), value(valueFont());
    const double text = std::max(title.horizontalAdvance(m_title), value.horizontalAdvance(m_value));
    return QSize(int(std::ceil(2 * kPadding + kIconFrame + kSpacing + text)), 66);
}

QSize PokerScoreMetric::minimumSizeHint() const {
    return QSize(int(2 * kPadding + kIconFrame + kSpacing), 66);
}

void PokerScoreMetric::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF title(titleFont()), value(valueFont());
    const double midY = height() / 2.0;
    paintSymbol(p, QRectF(kPadding + (kIconFrame - 16) / 2, midY - 8, 16, 16), m_icon, m_tint);

    const double x = kPadding + kIconFrame + kSpacing;
    const double width = std::max(0.0, this->width() - kPadding - x);
    const double columnHeight = title.height() + 3 + value.height();
    double y = midY - columnHeight / 2;
    p.setFont(titleFont());
    p.setPen(white(0.5));
    p.drawText(QRectF(x, y, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
               title.elidedText(m_title, Qt::ElideRight, width));
    y += title.height() + 3;
    p.setFont(valueFont());
    p.setPen(Qt::white);
    p.drawText(QRectF(x, y, width, value.height()), Qt::AlignLeft | Qt::AlignVCenter,
               value.elidedText(m_value, Qt::ElideRight, width));
}
