#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QAbstractScrollArea;

// What a window shows, as a user would judge it: every text run painted
// while the window renders (by whichever widget, through any route: labels,
// buttons, style sheets, custom painting), with where it landed, its colour
// and the pixels behind it.
struct ProbedText {
    QPointer<QWidget> widget;  // the widget whose paint event drew it
    QString text;
    QRectF rect;  // in window coordinates, as rendered
    QRectF rectInWidget;  // the same, from its widget's corner
    // Where it lies with every view it is in scrolled to its start: the same
    // for the text in every rendering, however the views were scrolled.
    QRectF unscrolledRect;
    QColor color;
    double pixelSize = 0;  // as drawn, after any scaling
    bool bold = false;
    // Wholly in sight: within the image and the region its widget could
    // paint (not scrolled away, not hidden by a view's edge).
    bool inSight = false;
};

class LayoutProbe {
public:
    // Renders `window` into an image and through a recording engine, as it
    // is and then with each view scrolled through its content, as a user
    // would scroll (the views are scrolled back afterwards). Each rendering
    // is laid out first, as the window would be before it paints. A text is
    // judged in the first rendering that shows it wholly.
    explicit LayoutProbe(QWidget* window);

    const QList<ProbedText>& texts() const { return m_texts; }
    const QImage& image() const { return m_image; }

    // The faults of the rendering, one line each:
    //  - a text cut by its widget's edges, or shortened with a trailing
    //    ellipsis unless its widget (or an ancestor) has the property
    //    "elidesText" set (texts shortened in the middle are always on
    //    purpose);
    //  - a control of an enabled page that lies outside the window and can
    //    not be scrolled to, or content wider than a view that can't scroll
    //    sideways;
    //  - a text with less contrast against the pixels behind it than 4.5:1
    //    (3:1 for large text), except in disabled controls, shadows of
    //    texts, texts lettered on pictures (a widget or an ancestor with
    //    the property "decorativeText" set) and texts under a layer that
    //    dims a page while it waits for an answer (a shown widget with the
    //    property "coversPage" set): out of play until it goes;
    //  - a text that should be judged so but can't be brought wholly into
    //    sight, so there is nothing to judge it on.
    QStringList faults() const;

    // The contrast of texts()[index] against the pixels behind it, giving
    // the colour found there; none when it never came wholly into sight.
    std::optional<double> contrast(qsizetype index, QColor* ground = nullptr) const;

private:
    struct Rendering {
        QImage image;
        QList<ProbedText> texts;
    };
    struct Judgement {
        double ratio;
        QColor ground;
    };

    Rendering render() const;
    // Adds the texts of `rendering` not seen before, and judges each text
    // it shows wholly that has no judgement yet.
    void take(const Rendering& rendering);
    // Scrolls `area` through its content, rendering at each step.
    void scrollThrough(QAbstractScrollArea* area);
    static Judgement judge(const ProbedText& text, const QImage& image);
    bool needsJudging(qsizetype index) const;
    bool isCovered(const ProbedText& text) const;
    QStringList textFaults() const;
    bool isShadow(qsizetype index) const;
    bool continuesOnLine(qsizetype index) const;
    QStringList controlFaults() const;

    QWidget* m_window;
    QImage m_image;
    QList<ProbedText> m_texts;
    QList<std::optional<Judgement>> m_judgements;  // one per text
    QMultiHash<const QWidget*, qsizetype> m_byWidget;  // the texts of each widget
    QList<const QWidget*> m_covers;  // the layers over a page, shown
};
