#pragma once

#include <memory>

class AppState;
class UserDefaults;

// The model over this machine: the Linux sampler, the two history files in
// their usual place (kept 30 days), the Codex logs under the real home, and
// a refresh queue and a disk-health queue of their own.
std::unique_ptr<AppState> makeStandardAppState(UserDefaults& defaults);
