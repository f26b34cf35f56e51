#pragma once

#include <chrono>

// Bounds the time the process takes to end once the program has quit and its own state is written.
//
// Workaround: Qt waits at exit for work of its thread pools that may never run. Qt 6.4 looks up host
// names (every QNetworkAccessManager request to a host name, such as the backend's) on a thread pool
// private to QtNetwork, QHostInfo's, of up to 20 threads. When the thread a lookup is given cannot start
// (no memory for its stack, the process's thread limit), that pool loses the lookup but goes on counting
// it, and waits for it for ever: once when the application object is destroyed, and again among the
// static destructors after main. The request ends by its own transfer timeout, yet the process would
// never end. Nothing of the program's is left to write by then, so the rest of the teardown gets a few
// seconds, after which the process ends with the exit code it would have had.
//
// Linux (POSIX): a real-time interval timer and SIGALRM, so that ending needs no thread of its own.
namespace tivora::QuitDeadline {

// How long the rest of the teardown may take.
inline constexpr std::chrono::milliseconds defaultLimit{3000};

// Call on the main thread once the event loop has returned `exitCode` (the settings were saved when
// the quit began): waits for the work on the worker pool, which writes the cache file, flushes the
// standard streams, and from then on gives the process `limit` to end. Past it, the process ends at once
// with `exitCode`, without the rest of its teardown, and says so on standard output. A teardown that
// ends in time (every library's static destructors included) ends as it always did.
void begin(int exitCode, std::chrono::milliseconds limit = defaultLimit);

} // namespace tivora::QuitDeadline
