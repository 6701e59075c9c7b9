#pragma once

#include "community/page/community_palette.h"
#include "community/service/community_records.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QMenu;

// The discussion room's messages, newest first, as rows drawn on demand: a
// row costs its height until it scrolls into view, and only the rows in
// view are painted, so a room of a thousand messages costs what a screenful
// does. Each row shows the author's avatar and name, the time since the
// post (kept current by the page's one ticker, repainting only rows in view
// whose text changed), the row menu and the text, wrapped anywhere so that
// no word widens the page.
//
// The row menu opens from its "…" button, a right click on the row, or from
// the keyboard (the arrows choose a row; Return, Space or the menu key open
// its menu).
class CommunityMessageList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowSpacing = 8;
    static constexpr int kRowPadding = 10;
    static constexpr int kAvatarSize = 30;
    static constexpr int kMenuButtonWidth = 18;

    explicit CommunityMessageList(const CommunityPalette& palette, QWidget* parent = nullptr);
    ~CommunityMessageList() override;

    void setMessages(const QList<CommunityMessage>& messages);
    const QList<CommunityMessage>& messages() const { return m_messages; }
    int count() const { return int(m_messages.size()); }

    // Geometry at the current width.
    QRect rowRect(int row) const;
    QRect menuButtonRect(int row) const;
    QRect textRect(int row) const;
    // The row at `point`, or -1.
    int rowAt(const QPoint& point) const;
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);

    // The row's menu as its button opens it (report reasons, block user).
    QMenu* menuForRow(int row);
    // Rows drawn by the last paint.
    int lastPaintedRowCount() const { return m_lastPaintedRows; }
    // What a row's time reads now, as painted.
    QString elapsedText(int row) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void reportRequested(const CommunityMessage& message, CommunityReportReason reason);
    void blockRequested(const QString& authorKey);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Rows {
        int width = -1;
        QList<int> tops;     // of each row
        QList<int> heights;  // of each row
        int total = 0;
    };

    const Rows& rows() const;
    Rows layOut(int width) const;
    int firstRowReaching(int y) const;
    int headerHeight() const;
    int columnWidth(int width) const;
    QRect headerRect(int row) const;
    void paintRow(class QPainter& painter, int row, const QDateTime& now);
    void openMenu(int row, const QPoint& globalPosition);
    void ensureRowVisible(int row);
    void tick();

    CommunityPalette m_palette;
    QFont m_nameFont;
    QFont m_timeFont;
    QFont m_textFont;
    QList<CommunityMessage> m_messages;
    mutable Rows m_rows;
    // Total heights asked for by layouts, by width.
    mutable QHash<int, int> m_heightForWidth;
    int m_current = -1;
    int m_hoveredMenu = -1;
    QPointer<QMenu> m_menu;
    // The time text each row in view was last painted with.
    QHash<int, QString> m_paintedTimes;
    int m_lastPaintedRows = 0;
    bool m_holdingTicker = false;
};
