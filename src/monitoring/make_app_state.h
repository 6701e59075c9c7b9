#pragma once

#include "monitoring/app_state.h"

#include <memory>

class UserDefaults;

// The application's one builder of the monitoring model: the Linux sampler,
// both disk histories under the application-data folder with 30 days kept,
// the Codex reader on the real home's logs, and the two worker threads
// "Veltrane.AppState.refresh" (low priority) and
// "Veltrane.AppState.diskHealth". Takes the launch sample at once, so call
// it on the main thread.
std::unique_ptr<AppState> makeAppState(UserDefaults& defaults, QObject* parent = nullptr);
