#include "community/page/community_gift_notice_alert.h"

#include "platform/ui/text_styles.h"
#include "platform/ui/wrapping_label.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Wide enough for a few gifts per line to read at a glance, and far
// narrower than the smallest dashboard window.
constexpr int kWidth = 400;
}  // namespace

CommunityGiftNoticeAlert::CommunityGiftNoticeAlert(QWidget* parent) : QDialog(parent) {
    setObjectName("giftNoticeAlert");
    const QString title = QStringLiteral("收到赠送 / Gift Received");
    setWindowTitle(title);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 18, 20, 16);
    stack->setSpacing(10);
    auto* heading = new QLabel(title, this);
    heading->setFont(textStyleFont(TextStyle::headline));
    stack->addWidget(heading);
    m_message = new WrappingLabel(QString(), textStyleFont(TextStyle::body), QColor(), this);
    m_message->setObjectName("giftNoticeMessage");
    stack->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("知道了 / OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName("giftNoticeOK");
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    stack->addSpacing(4);
    stack->addWidget(buttons);
    setText(QString());
}

QString CommunityGiftNoticeAlert::text() const { return m_message->text(); }

void CommunityGiftNoticeAlert::setText(const QString& text) {
    m_message->setText(text);
    // Exactly as tall as its lines need at its width, like any alert: there
    // is nothing to gain by resizing it.
    setFixedSize(kWidth, layout()->totalHeightForWidth(kWidth));
}
