/*
 * Builds simple pages: PendingPage lays out a title and a "coming soon" note in a padded vertical
 * column, and the card collection view reuses that page and appends a community button.
 */
#include "dashboard/page_placeholders.h"

#include "platform/ui/text_styles.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace placeholder {

namespace {

QPushButton* communityLink(const std::function<void()>& onOpenCommunity, QWidget* parent) {
    auto* link = new QPushButton(QStringLiteral("用户交流 / Community"), parent);
    link->setObjectName("openCommunity");
    // The callback is copied into the lambda and may be empty, so it is checked on every click.
    // The connection uses parent as its context, so it ends when parent is destroyed.
    QObject::connect(link, &QPushButton::clicked, parent, [onOpenCommunity] {
        if (onOpenCommunity) onOpenCommunity();
    });
    return link;
}

} // namespace

PendingPage::PendingPage(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName("pendingPage");
    setMinimumHeight(240);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    auto* heading = new QLabel(title, this);
    heading->setFont(textStyleFont(TextStyle::title3, QFont::DemiBold));
    auto* note = new QLabel(QStringLiteral("即将推出 / Coming soon"), this);
    note->setFont(textStyleFont(TextStyle::callout));
    column->addWidget(heading);
    column->addWidget(note);
    column->addStretch(1);
}

DunmereCardCollectionView::DunmereCardCollectionView(CardCollectionKind kind, std::function<void()> onOpenCommunity,
                                                     QWidget* parent)
    : PendingPage(kind == CardCollectionKind::drama ? QStringLiteral("电视剧卡册 / Drama")
                                                    : QStringLiteral("动漫卡册 / Anime"),
                  parent) {
    // layout() is the QVBoxLayout that PendingPage installed, so the button lands after its
    // stretch, at the bottom of the page.
    layout()->addWidget(communityLink(onOpenCommunity, this));
}

} // namespace placeholder
