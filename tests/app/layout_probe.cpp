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
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextItem>

#include <cmath>
#include <functional>
#include <tuple>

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
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (w->property("coversPage").toBool() && w->isVisibleTo(window)) m_covers.append(w);
    Rendering first = render();
    m_image = first.image;
    take(first);
    // Outer views first, so an inner one is brought into sight before it is
    // scrolled itself.
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>())
        if (area->isVisibleTo(window)) scrollThrough(area);
}

namespace {

// How far the views around `widget` are scrolled from their starts.
QPoint scrolledBy(const QWidget* widget, const QWidget* window) {
    QPoint by;
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w)
            by += QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    return by;
}

// Scrolls the views around `rect` (window coordinates) so as much of it as
// fits comes into sight; notes each bar's value before.
void bringIntoSight(QRectF rect, QWidget* from, QWidget* window, QList<std::pair<QScrollBar*, int>>& scrolled) {
    for (QWidget* w = from; w && w != window; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if (!area || area->viewport() != w) continue;
        const QRectF view = windowRect(w, window);
        const auto reach = [](double low, double high, double viewLow, double viewHigh) {
            if (low < viewLow) return int(std::floor(low - viewLow));
            if (high > viewHigh) return int(std::ceil(std::min(high - viewHigh, low - viewLow)));
            return 0;
        };
        const QPoint by(reach(rect.left(), rect.right(), view.left(), view.right()),
                        reach(rect.top(), rect.bottom(), view.top(), view.bottom()));
        QPoint moved;
        for (auto [bar, step, offset] : {std::tuple{area->horizontalScrollBar(), by.x(), &moved.rx()},
                                         std::tuple{area->verticalScrollBar(), by.y(), &moved.ry()}}) {
            if (step == 0) continue;
            const int before = bar->value();
            scrolled.append({bar, before});
            bar->setValue(before + step);
            *offset = bar->value() - before;
        }
        rect.translate(-QPointF(moved));
    }
}

}  // namespace

void LayoutProbe::scrollThrough(QAbstractScrollArea* area) {
    QScrollBar* across = area->horizontalScrollBar();
    QScrollBar* down = area->verticalScrollBar();
    if (across->maximum() <= across->minimum() && down->maximum() <= down->minimum()) return;
    QList<std::pair<QScrollBar*, int>> scrolled;
    bringIntoSight(windowRect(area->viewport(), m_window), area, m_window, scrolled);
    scrolled.append({across, across->value()});
    scrolled.append({down, down->value()});
    // Steps of two thirds of the view: a text up to a third of it in height
    // lies wholly in one of them.
    const auto positions = [](const QScrollBar* bar, int viewLength) {
        QList<int> out{bar->minimum()};
        const int step = std::max(1, viewLength * 2 / 3);
        while (out.last() < bar->maximum()) out.append(std::min(out.last() + step, bar->maximum()));
        return out;
    };
    for (int x : positions(across, area->viewport()->width())) {
        for (int y : positions(down, area->viewport()->height())) {
            across->setValue(x);
            down->setValue(y);
            take(render());
        }
    }
    for (auto it = scrolled.rbegin(); it != scrolled.rend(); ++it) it->first->setValue(it->second);
}

void LayoutProbe::take(const Rendering& rendering) {
    for (const ProbedText& seen : rendering.texts) {
        qsizetype known = -1;
        for (auto it = m_byWidget.find(seen.widget.data()); it != m_byWidget.end() && it.key() == seen.widget; ++it) {
            const ProbedText& text = m_texts[*it];
            if (text.text == seen.text &&
                (text.unscrolledRect.topLeft() - seen.unscrolledRect.topLeft()).manhattanLength() < 1) {
                known = *it;
                break;
            }
        }
        if (known < 0) {
            known = m_texts.size();
            m_texts.append(seen);
            m_judgements.append(std::nullopt);
            m_byWidget.insert(seen.widget.data(), known);
        }
        if (!m_judgements[known] && seen.inSight) m_judgements[known] = judge(seen, rendering.image);
    }
}

namespace {

// Lays out every widget that waits for it, so what is rendered is laid out
// for the texts it shows now: a text that changed since the last layout (a
// clock's tick) would otherwise be judged in the box of the one before. A
// layout done asks its parent's anew, so this goes on until none is asked.
void layOutPending() {
    struct Counter final : QObject {
        int requests = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::LayoutRequest) ++requests;
            return false;
        }
    } counter;
    qApp->installEventFilter(&counter);
    // Layouts that keep asking each other would never settle; a tree is
    // never this deep.
    for (int level = 0; level < 100; ++level) {
        counter.requests = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (counter.requests == 0) break;
    }
    qApp->removeEventFilter(&counter);
}

}  // namespace

LayoutProbe::Rendering LayoutProbe::render() const {
    layOutPending();
    Rendering out;
    out.image = QImage(m_window->size(), QImage::Format_ARGB32_Premultiplied);
    out.image.fill(Qt::black);
    m_window->render(&out.image);

    TextRecordingDevice device(out.image);
    PaintingWidgetTracker tracker;
    device.engine().onText = [&](const QPointF& origin, const QTextItem& item, QPainter& painter) {
        if (tracker.stack.isEmpty() || item.text().trimmed().isEmpty()) return;
        const QTransform transform = painter.deviceTransform();
        const QRectF logical(origin.x(), origin.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        ProbedText text;
        text.widget = tracker.stack.last();
        text.text = item.text();
        text.rect = transform.mapRect(logical);
        text.rectInWidget = text.rect.translated(-QPointF(text.widget->mapTo(m_window, QPoint(0, 0))));
        text.unscrolledRect = text.rect.translated(QPointF(scrolledBy(text.widget, m_window)));
        QColor color = painter.pen().color();
        color.setAlphaF(float(color.alphaF() * painter.opacity()));
        text.color = color;
        const QFont font = item.font();
        const double size =
            font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * out.image.logicalDpiY() / 72.0;
        text.pixelSize = size * std::sqrt(std::abs(transform.determinant()));
        text.bold = font.weight() >= QFont::DemiBold;
        // What reaches the image: the region the widget may paint (its view's
        // edges included), narrowed by the painter's own clip.
        QRegion visible = device.engine().systemClip();
        if (visible.isEmpty()) visible = out.image.rect();
        visible &= out.image.rect();
        if (painter.hasClipping()) visible &= transform.mapRect(painter.clipBoundingRect()).toAlignedRect();
        // Glyph boxes reach a little past the ink; a pixel is forgiven.
        text.inSight = (QRegion(text.rect.adjusted(1.5, 2.5, -1.5, -2.5).toAlignedRect()) - visible).isEmpty();
        out.texts.append(text);
    };
    qApp->installEventFilter(&tracker);
    m_window->render(&device);
    qApp->removeEventFilter(&tracker);
    return out;
}

bool LayoutProbe::needsJudging(qsizetype index) const {
    const ProbedText& text = m_texts[index];
    const QWidget* widget = text.widget;
    return widget && !isEditor(widget) && widget->isEnabled() && text.color.alphaF() > 0 &&
           !marked(widget, "decorativeText") && !isShadow(index) && !isCovered(text);
}

bool LayoutProbe::isCovered(const ProbedText& text) const {
    for (const QWidget* cover : m_covers)
        if (!cover->isAncestorOf(text.widget) && windowRect(cover, m_window).intersects(text.rect.toAlignedRect()))
            return true;
    return false;
}

std::optional<double> LayoutProbe::contrast(qsizetype index, QColor* ground) const {
    const std::optional<Judgement>& judgement = m_judgements.value(index);
    if (!judgement) return std::nullopt;
    if (ground) *ground = judgement->ground;
    return judgement->ratio;
}

LayoutProbe::Judgement LayoutProbe::judge(const ProbedText& text, const QImage& image) {
    const QRect area = text.rect.toAlignedRect().intersected(image.rect());
    // The commonest colour under the run is what it stands on: glyphs cover
    // only part of their box. Over a translucent fill on a picture the
    // background spreads over many colours while dense glyphs (Chinese) keep
    // one, so the ink's own colour counts only when little else is there.
    const auto binOf = [](QRgb pixel) { return qRgb(qRed(pixel) & 0xF0, qGreen(pixel) & 0xF0, qBlue(pixel) & 0xF0); };
    const QRgb inkBin = binOf(text.color.rgb());
    QHash<QRgb, int> counts;
    QHash<QRgb, QRgb> sample;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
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
    return {contrastRatio(text.color, background), background};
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
        const QRectF box = widget->rect();
        // Glyph boxes reach a little past the ink; a pixel is forgiven.
        if (!box.adjusted(-1.5, -2.5, 1.5, 2.5).contains(text.rectInWidget))
            faults << QStringLiteral("cut: %1 %2 outside its %3").arg(what, describe(text.rectInWidget), describe(box));
        const qsizetype ellipsis = text.text.indexOf(QChar(0x2026));
        if (ellipsis >= 0 && ellipsis >= text.text.trimmed().size() - 1 && !continuesOnLine(i) &&
            !marked(widget, "elidesText"))
            faults << QStringLiteral("shortened: %1").arg(what);
        if (!needsJudging(i)) continue;
        const bool large = text.pixelSize >= 24 || (text.bold && text.pixelSize >= 18.6);
        const double needed = large ? 3.0 : 4.5;
        QColor ground;
        const std::optional<double> ratio = contrast(i, &ground);
        if (!ratio)
            faults << QStringLiteral("unjudged: %1 at %2 never comes wholly into sight in %3")
                          .arg(what, describe(text.unscrolledRect), describe(QRectF(m_image.rect())));
        else if (*ratio < needed)
            faults << QStringLiteral("contrast %1:1 below %2:1: %3 at %4, %5 on %6")
                          .arg(*ratio, 0, 'f', 2)
                          .arg(needed, 0, 'f', 1)
                          .arg(what, describe(text.rect), text.color.name(QColor::HexArgb), ground.name());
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
