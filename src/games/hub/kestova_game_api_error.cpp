#include "games/hub/kestova_game_api_error.h"

#include "community/service/service_transport.h"
#include "platform/strict_json.h"
#include "platform/strict_json_text.h"

#include <QHash>

KestovaGameAPIError KestovaGameAPIError::fromErrorReply(int statusCode, const QByteArray& body) {
    // A body that is not an error object, or has no text "error", names no code.
    const QJsonObject reply = parseStrictJsonObject(body).value_or(QJsonObject());
    const std::optional<QString> named = StrictJsonReader(reply).optionalString("error");
    // The code may be shown, so it is kept to one short line.
    const QString code = named ? serverTextForDisplay(*named) : QStringLiteral("HTTP_%1").arg(statusCode);
    // The status alone never ends the session: only these codes do.
    if (code == QLatin1String("session_expired") || code == QLatin1String("unauthorized"))
        return sessionExpired();
    return server(code);
}

QString KestovaGameAPIError::errorDescription() const {
    switch (kind) {
    case Kind::server: return serverMessage(code);
    case Kind::network: return QStringLiteral("无法连接 Kestova，请检查网络后重试；离线卡图仍可浏览");
    case Kind::sessionExpired: return QStringLiteral("登录已过期，请重新登录");
    case Kind::invalidResponse: return QStringLiteral("Kestova 返回了无法识别的数据");
    }
    return {};
}

QString KestovaGameAPIError::serverMessage(const QString& code) {
    static const QHash<QString, QString> messages = {
        {"insufficient_points", "Kestova 账号积分不足"},
        {"daily_draw_limit", "今天的抽卡次数已用完"},
        {"card_draw_unavailable", "本次抽卡未完成，请稍后重试"},
        {"invalid_spider_stake", "请选择 50、100、200、500 或 1000 积分档位"},
        {"spider_game_not_active", "当前牌局已结束，请同步后重试"},
        {"invalid_spider_move", "只能移动同花色、连续递减的牌组"},
        {"mixed_suit_sequence", "只能移动同花色、连续递减的牌组"},
        {"invalid_spider_destination", "目标列顶牌必须比所选牌大一级"},
        {"spider_empty_column", "有空列时不能发下一排牌"},
        {"spider_stock_empty", "待发牌库已经用完"},
        {"nothing_to_undo", "当前没有可以撤销的操作"},
        {"spider_state_changed", "牌局已在另一台设备更新，已为你同步"},
        {"spider_daily_win_limit", "今天已赢满 5 局，请明天再玩 / Daily win limit reached"},
    };
    return messages.value(code, QStringLiteral("Kestova 服务暂时不可用（%1）").arg(code));
}
