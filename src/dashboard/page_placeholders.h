#pragma once

// Stand-ins for the dashboard pages that other folders provide, with the
// constructors the page switch calls. When a page lands, the page switch
// includes it in place of the `using` line naming its stand-in here, and the
// stand-in goes.

#include <QWidget>

#include <functional>

class AppState;

namespace placeholder {

// A page that names itself and says it is on its way.
class PendingPage : public QWidget {
    Q_OBJECT
public:
    PendingPage(const QString& title, QWidget* parent);
};

enum class CardCollectionKind { shuihu, anime, drama };

class DunmereCardCollectionView final : public PendingPage {
    Q_OBJECT
public:
    DunmereCardCollectionView(CardCollectionKind kind, std::function<void()> onOpenCommunity,
                              QWidget* parent = nullptr);
};

} // namespace placeholder
