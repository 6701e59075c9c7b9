#pragma once

#include "community/page/community_palette.h"
#include "platform/ui/fitting_label.h"
#include "platform/ui/symbol_view.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

class QLineEdit;

// The small building blocks the community page's panels share.

// A label in `font` and `color`.
QLabel* communityLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
// One line of text in `font` and `color`, cut with an ellipsis where the
// width runs short (nicknames and other texts from the service).
FittingLabel* communityLineLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
// A symbol and a text side by side, as one label; `textLabel` receives the
// text's label when given.
QWidget* communitySymbolLabel(const QString& symbol, const QString& text, const QFont& font, const QColor& color,
                              QLabel** textLabel = nullptr, QWidget* parent = nullptr);
// A line edit on the field fill with the palette's outline.
void styleCommunityTextField(QLineEdit* field, const CommunityPalette& palette);

// A small push button with a symbol and a label: bordered, prominent (filled
// with its tint) or borderless (text in its tint).
class CommunityButton final : public QPushButton {
    Q_OBJECT
public:
    enum class Style { bordered, prominent, borderless };

    CommunityButton(Style style, const CommunityPalette& palette, QColor tint, QWidget* parent = nullptr);
    void setLabel(const QString& text, const QString& symbol);
    // Work under way: a turning mark and `text` in place of the label.
    void setBusyLabel(const QString& text);
    bool isBusy() const { return m_busy && !m_busy->isHidden(); }
    // What the button says: its label, or the busy text while busy.
    QString shownText() const;
    QString symbol() const { return m_symbol; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor m_symbolColor;
    QString m_symbol;
    QWidget* m_busy = nullptr;
    QLabel* m_busyText = nullptr;
};


// The time passed since a moment, kept up to date while shown.
class CommunityElapsedLabel final : public QLabel {
    Q_OBJECT
public:
    CommunityElapsedLabel(const QDateTime& moment, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void tick();

    QDateTime m_moment;
    QTimer m_timer;
};

// A row of options of which one is chosen, like a segmented control.
class CommunitySegmentedPicker final : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QString text;
        QString symbol;  // may be empty
    };

    CommunitySegmentedPicker(const QList<Option>& options, const CommunityPalette& palette, QWidget* parent = nullptr);
    int current() const { return m_current; }
    void setCurrent(int index);
    QAbstractButton* option(int index) const { return m_buttons.value(index); }

signals:
    void chosen(int index);

private:
    void restyle();

    CommunityPalette m_palette;
    QList<QPushButton*> m_buttons;
    int m_current = 0;
};

// An on/off switch with a caption beside it.
class CommunitySwitch final : public QAbstractButton {
    Q_OBJECT
public:
    CommunitySwitch(const QString& caption, const CommunityPalette& palette, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CommunityPalette m_palette;
};

// Two small buttons, minus and plus.
class CommunityStepper final : public QWidget {
    Q_OBJECT
public:
    CommunityStepper(const CommunityPalette& palette, QWidget* parent = nullptr);
    QAbstractButton* decrementButton() const { return m_down; }
    QAbstractButton* incrementButton() const { return m_up; }

signals:
    // -1 or +1.
    void stepped(int direction);

private:
    QPushButton* m_down;
    QPushButton* m_up;
};
