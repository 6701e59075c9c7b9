#pragma once

#include "games/hub/spider_rules.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The replies of the games endpoints of the points service. Decoding is
// strict: a reply that lacks a required member, holds a wrong type or a suit
// outside the four names is unreadable as a whole. Members not listed are
// ignored. Times are integers of milliseconds since 1970.
//
// Values the client turns into allocations or dates are bounded here, so an
// absurd reply is unreadable rather than a huge allocation: a rank outside 1
// to 13, a stock count outside 0 to 104, a tableau of more than 104 cards or
// columns, and a time beyond the range of ±100,000,000 days.

struct KestovaSpiderCard {
    std::optional<SpiderSuit> suit;  // absent when the service hides the card
    std::optional<int> rank;         // 1 ace ... 13 king; absent when hidden
    bool faceUp = false;

    friend bool operator==(const KestovaSpiderCard&, const KestovaSpiderCard&) = default;
    static std::optional<KestovaSpiderCard> fromJson(const QJsonValue& value);
};

struct KestovaSpiderGame {
    // Two decks: no stock or tableau can hold more cards than this.
    static constexpr qint64 kMaxCards = 104;

    QString id;
    QString status;  // "won" for a won game
    qint64 version = 0;
    std::optional<qint64> stake;
    std::optional<qint64> winReward;
    qint64 moves = 0;
    qint64 undos = 0;
    QList<SpiderSuit> completedRuns;
    qint64 stockCount = 0;
    QList<QList<KestovaSpiderCard>> tableau;  // columns, bottom card first
    qint64 startedAt = 0;                     // milliseconds since 1970

    friend bool operator==(const KestovaSpiderGame&, const KestovaSpiderGame&) = default;
    static std::optional<KestovaSpiderGame> fromJson(const QJsonValue& value);
};

struct KestovaSpiderStatus {
    qint64 pointsBalance = 0;
    qint64 gameCost = 0;
    qint64 undoCost = 0;
    std::optional<QList<qint64>> stakeOptions;
    std::optional<qint64> defaultStake;
    std::optional<qint64> winMultiplier;
    qint64 winReward = 0;
    std::optional<qint64> welcomePoints;
    qint64 gamesPlayed = 0;
    qint64 gamesWon = 0;
    std::optional<qint64> dailyWins;
    std::optional<qint64> dailyWinLimit;
    std::optional<qint64> dailyWinsRemaining;
    std::optional<QString> dayKey;  // accepted, not used
    std::optional<qint64> dailyResetsAt;  // milliseconds since 1970
    std::optional<KestovaSpiderGame> game;

    friend bool operator==(const KestovaSpiderStatus&, const KestovaSpiderStatus&) = default;
    static std::optional<KestovaSpiderStatus> fromJson(const QJsonValue& value);
};

struct KestovaSpiderAction {
    QString type;
    qint64 cost = 0;
    qint64 reward = 0;
    std::optional<bool> won;

    friend bool operator==(const KestovaSpiderAction&, const KestovaSpiderAction&) = default;
    static std::optional<KestovaSpiderAction> fromJson(const QJsonValue& value);
};

struct KestovaSpiderWelcome {
    bool granted = false;
    qint64 points = 0;

    friend bool operator==(const KestovaSpiderWelcome&, const KestovaSpiderWelcome&) = default;
    static std::optional<KestovaSpiderWelcome> fromJson(const QJsonValue& value);
};

// The reply of every spider call.
struct KestovaSpiderResponse {
    KestovaSpiderStatus spider;
    std::optional<KestovaSpiderAction> action;
    std::optional<KestovaSpiderWelcome> welcome;

    friend bool operator==(const KestovaSpiderResponse&, const KestovaSpiderResponse&) = default;
    static std::optional<KestovaSpiderResponse> fromJson(const QJsonValue& value);
};

// The local game of the rule engine made from the service's game. Hidden
// cards become face-down aces of spades; the stock becomes placeholders. Card
// ids carry the game's version, so every new version gives new identities.
SpiderGame spiderGameFromServer(const KestovaSpiderGame& server);
// Column number `index` of the service's tableau.
SpiderColumn serverColumn(const KestovaSpiderGame& server, qsizetype index);
