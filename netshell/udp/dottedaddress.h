#pragma once

#include <QHostAddress>
#include <QString>

// Configuration texts of the link endpoints.
namespace DottedAddress {

// "a.b.c.d": exactly four '.'-separated decimal parts, each below 256.
// Empty parts, signs, spaces and other characters are refused.
bool parse(const QString &text, QHostAddress *out);

// A decimal port number 1..65535, or 0 as well when allowZero is set
// (a local port of 0 lets the system choose). Surrounding spaces are refused.
bool parsePort(const QString &text, bool allowZero, quint16 *out);

} // namespace DottedAddress
