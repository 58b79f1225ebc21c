#pragma once

#include <QHostAddress>
#include <QString>

// Configuration texts of the link endpoints.
namespace DottedAddress {

// "a.b.c.d": exactly four '.'-separated parts, each converting as a decimal
// number below 256. Empty parts, '-' and other characters are refused.
bool parse(const QString& text, QHostAddress* out);

// A decimal port number 1..65535, or 0 as well when allowZero is set
// (a local port of 0 lets the system choose).
bool parsePort(const QString& text, bool allowZero, quint16* out);

}  // namespace DottedAddress
