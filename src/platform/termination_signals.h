#pragma once

// Ends the application's event loop in an orderly way when the process is
// asked to stop (SIGTERM, SIGINT, SIGHUP), as when the desktop session ends,
// so that the usual shutdown runs. Call once, on the main thread, after the
// application object exists.
void quitOnTerminationSignals();
