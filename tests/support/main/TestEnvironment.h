#pragma once

namespace tivora::test {

// Gives this test process a private, empty home (HOME and the XDG folders) so that settings, cache
// files and sockets of parallel test processes never meet. Call before the application object exists.
void prepareIsolatedHome();

// Measures and draws widgets with one desktop font family on every machine: points fontconfig at
// tests/support/fonts.conf (the machine's configuration with Inter first for the sans-serif families,
// which has the medium and semibold faces the screens use), unless the caller chose a configuration.
// Processes the tests start (the program under test) inherit it. Call before the application object.
void prepareFonts();

} // namespace tivora::test
