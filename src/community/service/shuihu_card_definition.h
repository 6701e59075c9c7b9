#pragma once

#include <QList>
#include <QString>

#include <optional>

// One Shuihu hero card as the program describes it; fixed data, never sent
// to or read from the service. Identity: rank (equal to the service's card
// id); equality takes all eleven fields.
struct ShuihuCardDefinition {
    qint64 rank = 0;
    QString star;       // 天…星 for ranks 1-36, 地…星 for 37-108
    QString nickname;   // epithet
    QString name;
    QString role;       // Chinese / English
    QString weapon;
    QString signature;
    qint64 command = 0;  // ratings, 40 to 100
    qint64 might = 0;
    qint64 wisdom = 0;
    qint64 charisma = 0;

    qint64 identity() const { return rank; }
    friend bool operator==(const ShuihuCardDefinition&, const ShuihuCardDefinition&) = default;

    // All 108 heroes in rank order: rank r is element r - 1. Built once,
    // shared by every reader.
    static const QList<ShuihuCardDefinition>& all();
    // The definition of a card id, absent outside 1 to 108.
    static std::optional<ShuihuCardDefinition> forCardId(qint64 cardId);
};

size_t qHash(const ShuihuCardDefinition& card, size_t seed = 0);
