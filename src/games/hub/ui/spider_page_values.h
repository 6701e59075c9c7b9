#pragma once

#include <QString>

class DunmereGameHubStore;

// Values that several regions of the spider page show alike.

// The points a win brings: what the service reported for the game in play,
// otherwise the chosen stake times the win multiplier.
qint64 spiderWinReward(const DunmereGameHubStore& store);

// The host the games are synchronised with.
QString spiderServiceHost(const DunmereGameHubStore& store);
