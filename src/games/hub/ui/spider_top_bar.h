#pragma once

#include <QWidget>

class DunmereGameHubStore;

// The strip above the board: the eight slots of the finished runs, filled
// from the left in the order the runs were completed, and the hint line at
// the right end (how to move, or the win and its reward).
class SpiderTopBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = 8;

    explicit SpiderTopBar(DunmereGameHubStore& store, QWidget* parent = nullptr);

    // The hint line's text, and whether it tells of a win (gold, with a trophy).
    QString hintText() const;
    bool showsWin() const;
    // The suit symbol in slot `index`, or nothing while the slot is empty.
    QString slotSymbol(int index) const;
    // The rectangle of slot `index`.
    QRectF slotRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DunmereGameHubStore& m_store;
};
