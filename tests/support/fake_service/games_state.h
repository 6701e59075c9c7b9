#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The games side of the fake points service: a reference spider solitaire
// (two decks in four suits, ten columns, a stock dealt ten at a time, undo,
// stakes, daily win limit, welcome grant) and the anime and drama card
// collections. Kept in FakePointsState::extension<FakeGamesState>().

struct FakeSpiderCard {
    QString suit;  // "spades", "hearts", "diamonds" or "clubs"
    int rank = 1;
    bool faceUp = false;
};

struct FakeSpiderBoard {
    QList<QList<FakeSpiderCard>> tableau;
    QList<FakeSpiderCard> stock;  // dealt from the end
    QList<QString> completedRuns;
};

struct FakeSpiderGame {
    QString id;
    QString status = QStringLiteral("active");  // or "won"
    qint64 version = 1;
    qint64 stake = 0;
    qint64 winReward = 0;
    qint64 moves = 0;
    qint64 undos = 0;
    FakeSpiderBoard board;
    QList<FakeSpiderBoard> history;  // boards before each move and deal, for undo
    QDateTime startedAt;
};

struct FakeSpiderAccount {
    qint64 gamesPlayed = 0;
    qint64 gamesWon = 0;
    bool welcomeClaimed = false;
    QString winsDayKey;
    qint64 dailyWins = 0;
    std::optional<FakeSpiderGame> game;
};

struct FakeCardCollection {
    QString dayKey;
    qint64 drawsUsed = 0;
    QList<std::pair<qint64, qint64>> cards;  // card id, copies; in order of first copy
    bool rewardClaimed = false;
};

struct FakeGamesState {
    struct Rules {
        QList<qint64> stakeOptions{50, 100, 200, 500, 1000};
        qint64 defaultStake = 50;
        qint64 winMultiplier = 10;
        qint64 welcomePoints = 1000;
        qint64 dailyWinLimit = 5;
        qint64 drawCost = 1000;
        qint64 drawDailyLimit = 5;
        qint64 collectionSize = 12;  // cards per collection, as in the shipped catalogs
        qint64 collectionReward = 100000;
    };
    Rules rules;

    QHash<QString, FakeSpiderAccount> spider;  // by account id
    QHash<QString, FakeCardCollection> collections;  // by account id + "/" + kind
    // Cards the next draws give, before random ones.
    QList<qint64> scriptedCards;
    // The deck of the next game, in dealing order (tableau first, then the
    // stock); a shuffled double deck when empty.
    QList<FakeSpiderCard> scriptedDeck;
};
