#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

// What a window shows, as a user would judge it: every text run painted
// while the window renders (by whichever widget, through any route: labels,
// buttons, style sheets, custom painting), with where it landed, its colour
// and the pixels behind it.
struct ProbedText {
    QPointer<QWidget> widget;  // the widget whose paint event drew it
    QString text;
    QRectF rect;  // in window coordinates
    QColor color;
    double pixelSize = 0;  // as drawn, after any scaling
    bool bold = false;
};

class LayoutProbe {
public:
    // Renders `window` once into an image and once through a recording
    // engine.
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
    //    texts and texts lettered on pictures (a widget or an ancestor with
    //    the property "decorativeText" set).
    QStringList faults() const;

    // The contrast of a text against the pixels behind it.
    double contrast(const ProbedText& text) const;
    // The same, giving the colour found behind the text.
    double contrast(const ProbedText& text, QColor* ground) const;

private:
    QStringList textFaults() const;
    bool isShadow(qsizetype index) const;
    bool continuesOnLine(qsizetype index) const;
    QStringList controlFaults() const;

    QWidget* m_window;
    QImage m_image;
    QList<ProbedText> m_texts;
};
