#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace tivora::dev {

// A deliberate misbehaviour of the development backend for one answer (or for all of them).
struct Fault {
    // Answer with this status instead of the real answer (no sign-in check, no catalogue logic).
    std::optional<int> status;
    // Send this body instead of the real one.
    std::optional<QByteArray> body;
    // Wait this long before answering.
    int delayMs = 0;
    // Send the headers, then close the connection without the promised body.
    bool drop = false;
    // Send half of the promised body, then close the connection.
    bool truncate = false;
    // Send a complete answer whose body is cut in half (no longer valid JSON).
    bool malformed = false;
    // Send the body one byte at a time, this many milliseconds apart (an answer that trickles in).
    int trickleMs = 0;
    // Leave these headers out.
    QStringList omitHeaders;
    // Set (or replace) these headers.
    QList<QPair<QString, QString>> setHeaders;
    // Write "X-Catalog-Checked" with whole seconds only.
    bool wholeSecondDate = false;

    // Reads the text form used on the command line and by the control endpoint: comma-separated items
    // "status=500", "body=TEXT" (last item: takes the rest, commas included), "delay=MS", "drop",
    // "truncate", "malformed", "trickle=MS", "omit=NAME", "header=NAME:VALUE", "whole-seconds".
    static std::optional<Fault> parse(const QString& text, QString* error = nullptr);
};

} // namespace tivora::dev
