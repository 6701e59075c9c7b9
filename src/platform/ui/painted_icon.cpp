/*
 * Wraps a drawing function in a QIcon engine, so every pixmap the icon hands out is painted fresh
 * at the requested size. The engine keeps the function and a fixed list of sizes, and clones copy
 * both.
 */
#include "platform/ui/painted_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace {

class PaintedIconEngine final : public QIconEngine {
public:
    PaintedIconEngine(IconPainter paint, QList<QSize> sizes) : m_paint(std::move(paint)), m_sizes(std::move(sizes)) {}

    // The icon state is ignored; only the mode reaches the function.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        m_paint(*painter, rect, mode);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The pixmap starts transparent, so the function has to paint only its shape.
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine* clone() const override { return new PaintedIconEngine(m_paint, m_sizes); }
    // The same list is reported for every mode and state.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_sizes; }

private:
    IconPainter m_paint;
    QList<QSize> m_sizes;
};

} // namespace

QIcon paintedIcon(IconPainter paint, QList<QSize> sizes) {
    return QIcon(new PaintedIconEngine(std::move(paint), std::move(sizes)));
}
