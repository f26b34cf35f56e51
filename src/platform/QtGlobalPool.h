#pragma once

// Workaround: Qt 6.4 splits large raster fills (and image conversions and smooth scaling) over its
// global thread pool, QThreadPool::globalInstance(), and the painting thread waits for the pieces. A
// piece given to a thread that cannot start (no memory for its stack, the process's thread limit) is
// lost, and the paint, on the main thread, waits for it for ever: the program stops answering, and
// neither the tray menu's Quit nor a termination signal (both handled on the main thread) can end it.
// The pool's threads expire after 30 s idle, so any later large paint may need new ones.
namespace tivora::QtGlobalPool {

// Starts every thread of Qt's global pool now and keeps them for the life of the application, so that
// its work never waits for a thread that has yet to start. Call on the main thread once the application
// object exists, before anything paints. False when not every thread started within a few seconds.
bool keepThreads();

} // namespace tivora::QtGlobalPool
