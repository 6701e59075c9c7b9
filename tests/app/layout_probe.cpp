#include "layout_probe.h"

#include "platform/colors/theme_colors.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextItem>

#include <cmath>
#include <functional>

namespace {

// A paint engine that keeps only the text runs, with the painter's state.
class TextRecordingEngine final : public QPaintEngine {
public:
    std::function<void(const QPointF&, const QTextItem&, QPainter&)> onText;

    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
        if (onText && painter()) onText(origin, item, *painter());
    }
    Type type() const override { return QPaintEngine::User; }
};

// A device of the window's size and resolution that paints through the
// recording engine.
class TextRecordingDevice final : public QPaintDevice {
public:
    explicit TextRecordingDevice(const QImage& like) : m_like(like) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    TextRecordingEngine& engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return m_like.width();
        case PdmHeight: return m_like.height();
        case PdmWidthMM: return m_like.widthMM();
        case PdmHeightMM: return m_like.heightMM();
        case PdmNumColors: return 0;
        case PdmDepth: return 32;
        case PdmDpiX: return m_like.logicalDpiX();
        case PdmDpiY: return m_like.logicalDpiY();
        case PdmPhysicalDpiX: return m_like.physicalDpiX();
        case PdmPhysicalDpiY: return m_like.physicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QImage m_like;
    mutable TextRecordingEngine m_engine;
};

// Notes which widget is painting: the paint events of one render nest.
class PaintingWidgetTracker final : public QObject {
public:
    QList<QWidget*> stack;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Paint || !object->isWidgetType()) return false;
        stack.append(static_cast<QWidget*>(object));
        const bool handled = object->event(event);
        stack.removeLast();
        Q_UNUSED(handled);
        return true;
    }
};

QRect windowRect(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

template <typename T>
bool insideA(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const T*>(w)) return true;
    return false;
}

// Editors scroll their own text; what they hold is not cut by layout.
bool isEditor(const QWidget* widget) {
    return insideA<QLineEdit>(widget) || insideA<QPlainTextEdit>(widget) || insideA<QTextEdit>(widget) ||
           insideA<QAbstractSpinBox>(widget);
}

// A property set on the widget or one of its ancestors.
bool marked(const QWidget* widget, const char* property) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->property(property).toBool()) return true;
    return false;
}

QString describe(const QWidget* widget) {
    QString out = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) out += QLatin1Char('#') + widget->objectName();
    return out;
}

QString describe(const QRectF& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x(), 0, 'f', 0).arg(r.y(), 0, 'f', 0).arg(r.width(), 0, 'f', 0).arg(
        r.height(), 0, 'f', 0);
}

bool isControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w)) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

}  // namespace

LayoutProbe::LayoutProbe(QWidget* window) : m_window(window) {
    m_image = QImage(window->size(), QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::black);
    window->render(&m_image);

    TextRecordingDevice device(m_image);
    PaintingWidgetTracker tracker;
    device.engine().onText = [&](const QPointF& origin, const QTextItem& item, QPainter& painter) {
        if (tracker.stack.isEmpty() || item.text().trimmed().isEmpty()) return;
        const QTransform transform = painter.deviceTransform();
        const QRectF logical(origin.x(), origin.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        ProbedText text;
        text.widget = tracker.stack.last();
        text.text = item.text();
        text.rect = transform.mapRect(logical);
        QColor color = painter.pen().color();
        color.setAlphaF(float(color.alphaF() * painter.opacity()));
        text.color = color;
        const QFont font = item.font();
        const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * m_image.logicalDpiY() / 72.0;
        text.pixelSize = size * std::sqrt(std::abs(transform.determinant()));
        text.bold = font.weight() >= QFont::DemiBold;
        m_texts.append(text);
    };
    qApp->installEventFilter(&tracker);
    window->render(&device);
    qApp->removeEventFilter(&tracker);
}

double LayoutProbe::contrast(const ProbedText& text) const { return contrast(text, nullptr); }

double LayoutProbe::contrast(const ProbedText& text, QColor* ground) const {
    const QRect area = text.rect.toAlignedRect().intersected(m_image.rect());
    if (area.isEmpty()) return 21;
    // The commonest colour under the run is what it stands on: glyphs cover
    // only part of their box. Over a translucent fill on a picture the
    // background spreads over many colours while dense glyphs (Chinese) keep
    // one, so the ink's own colour counts only when little else is there.
    const auto binOf = [](QRgb pixel) { return qRgb(qRed(pixel) & 0xF0, qGreen(pixel) & 0xF0, qBlue(pixel) & 0xF0); };
    const QRgb inkBin = binOf(text.color.rgb());
    QHash<QRgb, int> counts;
    QHash<QRgb, QRgb> sample;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = line[x];
            const QRgb bin = binOf(pixel);
            ++counts[bin];
            sample.insert(bin, pixel);
        }
    }
    const int inkCount = counts.value(inkBin);
    const bool inkIsBackground = inkCount * 4 > area.width() * area.height() * 3;
    QRgb commonest = inkBin;
    int most = inkIsBackground ? inkCount : -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most && (inkIsBackground || it.key() != inkBin)) most = it.value(), commonest = it.key();
    const QColor background = QColor(sample.value(commonest)).toRgb();
    if (ground) *ground = background;
    return contrastRatio(text.color, background);
}

QStringList LayoutProbe::faults() const { return textFaults() + controlFaults(); }

bool LayoutProbe::isShadow(qsizetype index) const {
    // A shadow or outline is the same text drawn first, a few pixels off.
    const ProbedText& text = m_texts[index];
    for (qsizetype later = index + 1; later < m_texts.size(); ++later) {
        const ProbedText& other = m_texts[later];
        if (other.widget == text.widget && other.text == text.text &&
            (other.rect.topLeft() - text.rect.topLeft()).manhattanLength() <= 6)
            return true;
    }
    return false;
}

bool LayoutProbe::continuesOnLine(qsizetype index) const {
    // A text in several scripts is drawn in one run per font, so a text cut
    // in the middle ("70.2 GB 可…available") may end a run with its
    // ellipsis: the rest of the text then follows at once on the same line.
    if (index + 1 >= m_texts.size()) return false;
    const ProbedText& text = m_texts[index];
    const ProbedText& next = m_texts[index + 1];
    return next.widget == text.widget && std::abs(next.rect.left() - text.rect.right()) <= 1 &&
           std::abs(next.rect.center().y() - text.rect.center().y()) <= text.rect.height() / 2;
}

QStringList LayoutProbe::textFaults() const {
    QStringList faults;
    for (qsizetype i = 0; i < m_texts.size(); ++i) {
        const ProbedText& text = m_texts[i];
        const QWidget* widget = text.widget;
        if (!widget || isEditor(widget)) continue;
        const QString what = QStringLiteral("\"%1\" in %2").arg(text.text, describe(widget));
        const QRectF box = windowRect(widget, m_window);
        // Glyph boxes reach a little past the ink; a pixel is forgiven.
        if (!box.adjusted(-1.5, -2.5, 1.5, 2.5).contains(text.rect))
            faults << QStringLiteral("cut: %1 %2 outside %3").arg(what, describe(text.rect), describe(box));
        const qsizetype ellipsis = text.text.indexOf(QChar(0x2026));
        if (ellipsis >= 0 && ellipsis >= text.text.trimmed().size() - 1 && !continuesOnLine(i) &&
            !marked(widget, "elidesText"))
            faults << QStringLiteral("shortened: %1").arg(what);
        const bool large = text.pixelSize >= 24 || (text.bold && text.pixelSize >= 18.6);
        const double needed = large ? 3.0 : 4.5;
        if (widget->isEnabled() && text.color.alphaF() > 0 && !marked(widget, "decorativeText") && !isShadow(i)) {
            QColor ground;
            const double ratio = contrast(text, &ground);
            if (ratio < needed)
                faults << QStringLiteral("contrast %1:1 below %2:1: %3 at %4, %5 on %6")
                              .arg(ratio, 0, 'f', 2)
                              .arg(needed, 0, 'f', 1)
                              .arg(what, describe(text.rect), text.color.name(QColor::HexArgb), ground.name());
        }
    }
    return faults;
}

QStringList LayoutProbe::controlFaults() const {
    QStringList faults;
    // A view that can't scroll sideways clips what is wider than it: the
    // right-hand margin goes first, then the controls.
    for (const QScrollArea* area : m_window->findChildren<QScrollArea*>()) {
        const QWidget* content = area->widget();
        if (!content || !area->isVisibleTo(m_window) || area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
            area->property("wheelScrolls").toBool())
            continue;
        if (content->width() > area->viewport()->width() + 1)
            faults << QStringLiteral("wider than its view: %1 is %2 wide in %3 of %4")
                          .arg(describe(content))
                          .arg(content->width())
                          .arg(describe(area))
                          .arg(area->viewport()->width());
    }
    const QList<QWidget*> widgets = m_window->findChildren<QWidget*>();
    for (QWidget* control : widgets) {
        if (!isControl(control) || !control->isVisibleTo(m_window) || control->size().isEmpty()) continue;
        // Up the tree, the control must lie within each ancestor, except
        // along an axis in which that ancestor is a scrolling viewport.
        QRect r = control->geometry();
        for (QWidget* a = control->parentWidget(); a; a = a->parentWidget()) {
            bool scrollsX = false, scrollsY = false;
            if (auto* area = qobject_cast<QAbstractScrollArea*>(a->parentWidget()); area && area->viewport() == a) {
                scrollsX = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
                           area->property("wheelScrolls").toBool();
                scrollsY = area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            }
            const bool outX = r.left() < -1 || r.right() > a->width() + 1;
            const bool outY = r.top() < -1 || r.bottom() > a->height() + 1;
            if ((outX && !scrollsX) || (outY && !scrollsY)) {
                const auto* button = qobject_cast<QAbstractButton*>(control);
                faults << QStringLiteral("out of reach: %1 \"%2\" at %3 beyond %4 %5")
                              .arg(describe(control), button ? button->text() : control->accessibleName(),
                                   describe(QRectF(windowRect(control, m_window))), describe(a),
                                   describe(QRectF(windowRect(a, m_window))));
                break;
            }
            if (scrollsX) r.setLeft(std::max(r.left(), 0)), r.setRight(std::min(r.right(), a->width() - 1));
            if (scrollsY) r.setTop(std::max(r.top(), 0)), r.setBottom(std::min(r.bottom(), a->height() - 1));
            if (a == m_window) break;
            r.translate(a->pos());
        }
    }
    return faults;
}
