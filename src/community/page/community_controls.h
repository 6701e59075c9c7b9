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
// width runs short: for texts, names among them, that the page shows on one
// line in a slot of their own (leaderboard rows, gift history rows).
FittingLabel* communityLineLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
// A symbol and a text side by side, as one label; `textLabel` receives the
// text's label when given.
QWidget* communitySymbolLabel(const QString& symbol, const QString& text, const QFont& font, const QColor& color,
                              QLabel** textLabel = nullptr, QWidget* parent = nullptr);
// A line edit on the field fill with the palette's outline.
void styleCommunityTextField(QLineEdit* field, const CommunityPalette& palette);

// `text` as a button or menu item must be given it to show it as it is: an
// "&" (in a nickname, say) stays an "&" instead of marking a keyboard
// shortcut. Every button text built from names goes through here.
QString literalButtonText(const QString& text);

// A small push button with a symbol and a label: bordered, prominent (filled
// with its tint) or borderless (text in its tint). Its label is shown as
// given. A click leaves the keyboard focus where it was, and a button that
// is disabled while it has the focus (Post and Refresh, while their work
// runs) keeps it rather than passing it on to the next field.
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
    bool focusNextPrevChild(bool next) override;

private:
    QString m_label;
    QColor m_symbolColor;
    QString m_symbol;
    QWidget* m_busy = nullptr;
    QLabel* m_busyText = nullptr;
};


// The one clock that keeps every relative time of the page current: it
// ticks once a second while any view that shows such times is on screen,
// and not at all otherwise.
class CommunityTimeTicker final : public QObject {
    Q_OBJECT
public:
    static CommunityTimeTicker& shared();
    // A view on screen that wants the ticks; each hold is ended by a release.
    void hold();
    void release();
    bool isTicking() const { return m_timer.isActive(); }

signals:
    void ticked();

private:
    CommunityTimeTicker();
    QTimer m_timer;
    int m_holders = 0;
};

// The time passed since a moment, kept up to date by the shared ticker
// while shown.
class CommunityElapsedLabel final : public QLabel {
    Q_OBJECT
public:
    CommunityElapsedLabel(const QDateTime& moment, QWidget* parent = nullptr);
    ~CommunityElapsedLabel() override;

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void tick();

    QDateTime m_moment;
    bool m_holding = false;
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
