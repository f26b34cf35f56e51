#pragma once

#include <QString>

namespace tivora {

// The entity tags this program sends back in "If-None-Match". A tag goes back verbatim, as the backend
// gave it, quoted or not: backends that write `v2` rather than `"v2"` still get their revalidation. A
// tag only saves a download, so one that could change the request (a line break adds a header) or make
// it fail (a NUL, a header too long for the server) is never sent: the catalogue is then downloaded in
// full.
class EntityTag {
public:
    // Real tags are a hash or a version stamp of a few dozen bytes. Servers refuse request header
    // fields from about 4 to 8 KiB, and the request carries the bearer token too: 1 KiB leaves room for
    // any real tag and keeps every request well inside those limits.
    static constexpr qsizetype maxBytes = 1024;

    // Whether `tag` can go out as it stands: at most `maxBytes` bytes in UTF-8, none of them a control
    // character (below 0x20, or 0x7F).
    static bool isValid(const QString& tag);
};

} // namespace tivora
