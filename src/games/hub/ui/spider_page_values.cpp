/*
 * Derives two figures the spider page's regions share: the win reward, preferring the store's
 * active reward over stake times multiplier, and the sync host from the configured or built-in
 * base address.
 */
#include "games/hub/ui/spider_page_values.h"

#include "community/service/service_base_address.h"
#include "games/hub/game_hub_store.h"

qint64 spiderWinReward(const DunmereGameHubStore& store) {
    return store.activeWinReward().value_or(store.selectedStake() * store.winMultiplier());
}

QString spiderServiceHost(const DunmereGameHubStore& store) {
    const std::optional<QUrl>& configured = store.api().baseURL();
    return (configured ? *configured : ServiceBaseAddress::builtIn()).host();
}
