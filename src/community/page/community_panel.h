#pragma once

#include "community/page/community_palette.h"

#include <QWidget>

class QLabel;
class QPainter;
class QVBoxLayout;

// A titled panel of the community page: the title and subtitle above the
// content, 14 inside the edge, on the panel fill with a hairline outline,
// across the full width offered.
class CommunityPanel final : public QWidget {
    Q_OBJECT
public:
    CommunityPanel(const QString& title, const QString& subtitle, const CommunityPalette& palette,
                   QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    // Where the caller puts the content (a vertical stack, spacing 12).
    QVBoxLayout* contentLayout() const { return m_content; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CommunityPalette m_palette;
    QLabel* m_title;
    QLabel* m_subtitle;
    QVBoxLayout* m_content;
};

// A round badge with the first letter of a name.
class CommunityAvatar final : public QWidget {
    Q_OBJECT
public:
    CommunityAvatar(const QString& name, QColor tint, int size, QWidget* parent = nullptr);

    // The name's first character after trimming, upper-cased; empty for a
    // name of blanks.
    static QString letter(const QString& name);
    // Draws the badge of `letter` in `box` (for views that paint their rows)
    // in the look of `theme`.
    static void paint(QPainter& painter, const QRectF& box, const QString& letter, const QColor& tint, Theme theme);
    void setName(const QString& name);
    QString letter() const { return m_letter; }
    QColor tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_letter;
    QColor m_tint;
};

// A notice line: an info symbol and the text in the tint, on the tint at
// low opacity, across the full width.
class CommunityFeedback final : public QWidget {
    Q_OBJECT
public:
    CommunityFeedback(const QString& text, QColor tint, QWidget* parent = nullptr);
    QString text() const;
    QColor tint() const { return m_tint; }
    void setText(const QString& text);
    void setTint(QColor tint);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_tint;
    class SymbolView* m_symbol;
    class WrappingLabel* m_label;
};
