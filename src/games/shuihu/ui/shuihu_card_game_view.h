#pragma once

#include <QWidget>

#include <functional>

class CommunityAccountStore;
class ShuihuCollectionColumn;
class ShuihuPageHeader;
class ShuihuPageState;
class ShuihuStageColumn;

// The Shuihu hero card page: a signed-in member of the points community
// spends points to draw one of the 108 heroes, sees it turned over on the
// stage, and browses the collection. The service decides every draw; the
// page shows what the community account store holds and its own state
// (ShuihuPageState), and asks the store for a refresh when it is first
// shown and whenever the signed-in account changes.
class ShuihuCardGameView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentHeight = 586;
    static constexpr int pageHeight = 736;

    // Over the application's shared account store.
    explicit ShuihuCardGameView(std::function<void()> onOpenCommunity, QWidget* parent = nullptr);
    ShuihuCardGameView(CommunityAccountStore& account, std::function<void()> onOpenCommunity,
                       QWidget* parent = nullptr);
    ~ShuihuCardGameView() override;

    ShuihuPageState& state() const { return *m_state; }
    ShuihuPageHeader* header() const { return m_header; }
    ShuihuStageColumn* stageColumn() const { return m_stageColumn; }
    ShuihuCollectionColumn* collectionColumn() const { return m_collectionColumn; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    ShuihuPageState* m_state;
    ShuihuPageHeader* m_header;
    ShuihuStageColumn* m_stageColumn;
    ShuihuCollectionColumn* m_collectionColumn;
};
