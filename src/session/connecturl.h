#pragma once

#include "engine/loginfields.h"

#include <QString>

#include <optional>

// What the user typed where a server is asked for (the quick-connect bar, the program's argument):
// a host name, or a URL `scheme://user:password@host:port/path` whose scheme chooses the
// encryption: ftp:// plain, ftpes:// explicit TLS required, ftps:// implicit TLS (port 990). A
// bare host asks for TLS when the server offers it. Percent-escapes are decoded; an IPv6 address
// goes in brackets.
struct ConnectAddress {
    LoginFields login;
    // The message for the user (a log line, ending with a line feed); empty when the text was
    // understood and `login` holds it.
    QString error;

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Longer texts are refused: they come from outside (the desktop hands over any link).
inline constexpr qsizetype connectAddressMaximum = 2048;

[[nodiscard]] ConnectAddress parseConnectAddress(const QString &text);
// A port as an address holds it: "1" to "65535", digits only.
[[nodiscard]] std::optional<int> parseConnectPort(const QString &text);

// The text that gives `login` back through parseConnectAddress, without the password: what the
// recent-addresses list keeps.
[[nodiscard]] QString connectAddressText(const LoginFields &login);
