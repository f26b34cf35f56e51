#pragma once

namespace tivora::test {

// Gives this test process a private, empty home (HOME and the XDG folders) so that settings, cache
// files and sockets of parallel test processes never meet. Call before the application object exists.
void prepareIsolatedHome();

} // namespace tivora::test
