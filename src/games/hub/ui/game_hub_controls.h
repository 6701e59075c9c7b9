#pragma once

#include <QPushButton>
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QWidget>

class ProgressMark;
class QVBoxLayout;
class ScoreTile;
class TextBlock;

// The small building blocks that the spider and card collection pages share
// (pictograms and dividers come from platform/ui/symbol_view.h).

// A hairline divider in the desktop's separator colour.
QWidget* gameHubDivider(Qt::Orientation orientation, QWidget* parent);

// Adds a side panel's heading to its `column`: the title (up to two lines)
// over a caption (up to three), then a divider. Returns the caption.
TextBlock* addGameHubPanelHeading(QVBoxLayout& column, const QString& title, const QString& caption,
                                         QWidget* parent);

// A push button with a symbol before its label, centred in the width it is
// given: bordered (a plain raised face) or prominent (filled with its tint).
// While busy it shows a small turning mark in place of its label.
class GameHubButton final : public QPushButton {
    Q_OBJECT
public:
    enum class Style { bordered, prominent };

    explicit GameHubButton(Style style, QWidget* parent = nullptr);

    // Prominent buttons: the fill and the label colour (the desktop's accent
    // and the label that reads on it unless set).
    void setTint(const QColor& fill, const QColor& label);
    void setLabel(const QString& text, const QString& symbol);
    void setLabelFont(const QFont& font);
    // Space around the label inside the face.
    void setPadding(const QMarginsF& padding);
    void setBusy(bool busy);

    Style style() const { return m_style; }
    QString symbol() const { return m_symbol; }
    bool isBusy() const { return m_busy; }
    QColor tint() const { return m_fill; }
    QColor labelColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    Style m_style;
    QString m_symbol;
    QFont m_font;
    QColor m_fill;
    QColor m_label;
    QMarginsF m_padding{8, 4, 8, 4};
    bool m_busy = false;
    ProgressMark* m_progress = nullptr;
};

// A caption over a bold value, as the pages' statistics show them: a score
// tile without a symbol, as tall as its two lines.
ScoreTile* gameHubStatCell(const QString& title, const QString& value, QWidget* parent);

// Paints the translucent side panels' ground.
class GameHubMaterialPanel : public QWidget {
    Q_OBJECT
public:
    explicit GameHubMaterialPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};
