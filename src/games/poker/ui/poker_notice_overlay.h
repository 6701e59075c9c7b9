#pragma once

#include "games/poker/ui/poker_overlay.h"

class PokerProminentButton;
class QLabel;

// The page's notice card over the dimmed table: a tinted symbol, a title,
// a message and at most one control (a button or a spinner). The gate card
// and the pending-settlement card are both shown with it.
class PokerNoticeOverlay final : public PokerOverlay {
    Q_OBJECT
public:
    enum class Control { none, button, spinner };

    explicit PokerNoticeOverlay(QWidget* parent);

    void setContent(const QString& symbol, const QColor& tint, const QString& title, const QString& message);
    // The button replaces the spinner and the other way round.
    void setControl(Control control);
    // Sets the button's look; its clicks go to `clicked()`.
    void setButton(const QString& symbol, const QString& label, const QFont& font);

    QString title() const;
    QString message() const;
    PokerSymbolView* symbolView() const { return m_symbol; }
    Control control() const { return m_control; }
    PokerProminentButton* button() const { return m_button; }

signals:
    void buttonClicked();

private:
    PokerSymbolView* m_symbol;
    QLabel* m_title;
    QLabel* m_message;
    PokerProminentButton* m_button = nullptr;
    PokerSpinner* m_spinner;
    Control m_control = Control::none;
};
