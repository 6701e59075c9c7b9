#pragma once

#include <QString>

class DunmereGameHubStore;

// Values that several regions of the spider page show alike.

// The points a win brings: what the service reported for the game in play,
// otherwise the chosen stake times the win multiplier.
qint64 spiderWinReward(const DunmereGameHubStore& store);

// A whole number in the user's locale, with its grouping separators.
QString localizedInteger(qint64 value);

// The host the games are synchronised with.
QString spiderServiceHost(const DunmereGameHubStore& store);
