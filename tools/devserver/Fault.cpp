/*
 * Turns the text form of a fault into a Fault by cutting items off the front of the string until
 * nothing is left. Each item is split at its first equals sign and matched by name, and the first
 * one that does not fit ends the parse with a message and no fault. Empty text gives a Fault with
 * its default values.
 */
#include "devserver/Fault.h"

namespace tivora::dev {

std::optional<Fault> Fault::parse(const QString& text, QString* error) {
    Fault fault;
    const auto fail = [error](const QString& why) {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        QString item;
        // The body takes the whole remainder before any comma is looked for, so "drop,body=a,b"
        // gives the body "a,b".
        if (rest.startsWith(QLatin1String("body="))) {
            item = rest;
            rest.clear();
        } else {
            const qsizetype comma = rest.indexOf(QLatin1Char(','));
            item = comma < 0 ? rest : rest.left(comma);
            rest = comma < 0 ? QString() : rest.mid(comma + 1);
        }
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString name = (equals < 0 ? item : item.left(equals)).trimmed();
        const QString value = equals < 0 ? QString() : item.mid(equals + 1);
        bool ok = true;
        if (name == QLatin1String("status")) {
            const int status = value.toInt(&ok);
            if (!ok || status < 100 || status > 599) {
                return fail(QStringLiteral("bad status \"%1\"").arg(value));
            }
            fault.status = status;
        } else if (name == QLatin1String("body")) {
            fault.body = value.toUtf8();
        } else if (name == QLatin1String("delay")) {
            fault.delayMs = value.toInt(&ok);
            // Zero is accepted here but refused for trickle, where it is the default that means no
            // trickling.
            if (!ok || fault.delayMs < 0) {
                return fail(QStringLiteral("bad delay \"%1\"").arg(value));
            }
        } else if (name == QLatin1String("trickle")) {
            fault.trickleMs = value.toInt(&ok);
            if (!ok || fault.trickleMs <= 0) {
                return fail(QStringLiteral("bad trickle \"%1\"").arg(value));
            }
        } else if (name == QLatin1String("drop")) {
            fault.drop = true;
        } else if (name == QLatin1String("truncate")) {
            fault.truncate = true;
        } else if (name == QLatin1String("malformed")) {
            fault.malformed = true;
        } else if (name == QLatin1String("whole-seconds")) {
            fault.wholeSecondDate = true;
        } else if (name == QLatin1String("omit") && !value.isEmpty()) {
            fault.omitHeaders.append(value.trimmed());
        } else if (name == QLatin1String("header") && value.contains(QLatin1Char(':'))) {
            const qsizetype colon = value.indexOf(QLatin1Char(':'));
            fault.setHeaders.append({value.left(colon).trimmed(), value.mid(colon + 1)});
        } else {
            return fail(QStringLiteral("unknown fault \"%1\"").arg(item));
        }
    }
    return fault;
}

} // namespace tivora::dev
