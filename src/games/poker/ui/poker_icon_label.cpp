#include "games/poker/ui/poker_icon_label.h"

#include "platform/ui/symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kGap = 5;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

PokerIconLabel::PokerIconLabel(QString symbol, QString text, QFont font, QColor color, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_text(std::move(text)), m_font(font), m_color(color) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PokerIconLabel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    updateGeometry();
    update();
}

void PokerIconLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

void PokerIconLabel::setSymbol(const QString& symbol) {
    m_symbol = symbol;
    update();
}

void PokerIconLabel::setCentered(bool centered) {
    m_centered = centered;
    update();
}

double PokerIconLabel::iconSide() const {
    return std::round(QFontMetricsF(m_font).height() * 0.95);
}

QRectF PokerIconLabel::textRect(double width) const {
    const double x = iconSide() + kGap;
    const QFontMetricsF metrics(m_font);
    return metrics.boundingRect(QRectF(x, 0, std::max(1.0, width - x), 100000), kTextFlags, m_text);
}

QSize PokerIconLabel::sizeHint() const {
    const QFontMetricsF metrics(m_font);
    return QSize(int(std::ceil(iconSide() + kGap + metrics.horizontalAdvance(m_text))) + 1,
                 int(std::ceil(metrics.height())));
}

QSize PokerIconLabel::minimumSizeHint() const {
    return QSize(int(iconSide() + kGap + 20), int(std::ceil(QFontMetricsF(m_font).height())));
}

int PokerIconLabel::heightForWidth(int width) const {
    if (m_centered) return sizeHint().height();
    return int(std::ceil(std::max(textRect(width).height(), QFontMetricsF(m_font).height())));
}

void PokerIconLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF metrics(m_font);
    const double side = iconSide();
    double x = 0;
    if (m_centered) x = std::max(0.0, (width() - sizeHint().width()) / 2.0);
    const double lineTop = m_centered ? (height() - metrics.height()) / 2 : 0;
    paintSymbol(p, QRectF(x, lineTop + (metrics.height() - side) / 2, side, side), m_symbol, m_color);
    p.setFont(m_font);
    p.setPen(m_color);
    const QRectF text(x + side + kGap, lineTop, width() - x - side - kGap, height() - lineTop);
    p.drawText(text, m_centered ? Qt::AlignLeft | Qt::AlignTop : kTextFlags, m_text);
}
