#include "platform/textformat.h"
#include "session/connecturl.h"

#include <QTest>

Q_DECLARE_METATYPE(Encryption)

class TestConnectUrl : public QObject
{
    Q_OBJECT
private slots:
    void understood_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<Encryption>("encryption");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("path");
        const auto ifOffered = Encryption::ExplicitIfOffered;
        QTest::addRow("bare host") << "ftp.example.org" << "ftp.example.org" << 21 << ifOffered << "" << "" << "";
        QTest::addRow("bare host, port, blanks")
            << "  host.example:2121 " << "host.example" << 2121 << ifOffered << "" << "" << "";
        QTest::addRow("plain") << "ftp://host" << "host" << 21 << Encryption::Plain << "" << "" << "";
        QTest::addRow("scheme in capitals") << "FTP://host/" << "host" << 21 << Encryption::Plain << "" << ""
                                            << "";
        QTest::addRow("explicit required")
            << "ftpes://bob@host" << "host" << 21 << Encryption::ExplicitRequired << "bob" << "" << "";
        QTest::addRow("implicit takes 990") << "ftps://host" << "host" << 990 << Encryption::Implicit << ""
                                            << "" << "";
        QTest::addRow("implicit on another port")
            << "ftps://host:9990" << "host" << 9990 << Encryption::Implicit << "" << "" << "";
        QTest::addRow("account, port and path") << "ftp://bob:s3cret@host:2121/pub/incoming"
                                                << "host" << 2121 << Encryption::Plain << "bob" << "s3cret"
                                                << "/pub/incoming";
        QTest::addRow("escapes decoded") << "ftp://b%40b:p%3Ass%2F%25@host/a%20b/%ED%95%9C"
                                         << "host" << 21 << Encryption::Plain << "b@b" << "p:ss/%"
                                         << QString::fromUtf8("/a b/한");
        QTest::addRow("unescaped @ in the password")
            << "ftp://bob:p@ss@host" << "host" << 21 << Encryption::Plain << "bob" << "p@ss" << "";
        QTest::addRow("empty password") << "ftp://bob:@host" << "host" << 21 << Encryption::Plain << "bob"
                                        << "" << "";
        QTest::addRow("IPv6") << "ftp://[::1]:2121/x" << "::1" << 2121 << Encryption::Plain << "" << "" << "/x";
        QTest::addRow("IPv6 without port") << "ftpes://u@[fe80::1]" << "fe80::1" << 21
                                           << Encryption::ExplicitRequired << "u" << "" << "";
        QTest::addRow("bare IPv6") << "::1" << "::1" << 21 << ifOffered << "" << "" << "";
        QTest::addRow("empty port keeps the default")
            << "ftps://host:" << "host" << 990 << Encryption::Implicit << "" << "" << "";
    }

    void understood()
    {
        QFETCH(QString, text);
        const ConnectAddress parsed = parseConnectAddress(text);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        const LoginFields &login = parsed.login;
        QTEST(login.serverHost, "host");
        QTEST(login.port, "port");
        QTEST(login.encryption, "encryption");
        QTEST(login.userName, "user");
        QTEST(login.password, "password");
        QTEST(login.initialRemotePath, "path");
        QVERIFY(!login.anonymousLogin);

        // The recent-addresses list keeps the address without the password and gets the rest back.
        const QString kept = connectAddressText(login);
        if (!login.password.isEmpty())
            QVERIFY(!kept.contains(login.password));
        LoginFields expected = login;
        expected.password.clear();
        QCOMPARE(parseConnectAddress(kept).login, expected);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("message");
        QTest::addRow("empty") << "" << int(TextId::AddressEmptyHost);
        QTest::addRow("blanks only") << "   " << int(TextId::AddressEmptyHost);
        QTest::addRow("no host after the account") << "ftp://bob:pw@" << int(TextId::AddressEmptyHost);
        QTest::addRow("only a port") << "ftp://:21/pub" << int(TextId::AddressEmptyHost);
        QTest::addRow("escaped blank host") << "ftp://%20/" << int(TextId::AddressEmptyHost);
        QTest::addRow("port 0") << "ftp://host:0" << int(TextId::AddressBadPort);
        QTest::addRow("port 65536") << "host:65536" << int(TextId::AddressBadPort);
        QTest::addRow("port beyond int") << "host:99999999999999999999" << int(TextId::AddressBadPort);
        QTest::addRow("port with letters") << "ftp://host:21a" << int(TextId::AddressBadPort);
        QTest::addRow("negative port") << "ftp://host:-21" << int(TextId::AddressBadPort);
        QTest::addRow("unknown scheme") << "http://host" << int(TextId::AddressUnknownScheme);
        QTest::addRow("sftp") << "sftp://host" << int(TextId::AddressUnknownScheme);
        QTest::addRow("line feed") << "ftp://host\n/x" << int(TextId::AddressControlCharacter);
        QTest::addRow("escaped CR LF in the user")
            << "ftp://bob%0D%0ADELE%20x@host" << int(TextId::AddressControlCharacter);
        QTest::addRow("escaped NUL in the path") << "ftp://host/a%00b" << int(TextId::AddressControlCharacter);
        QTest::addRow("escaped C1 in the host") << "ftp://ho%C2%85st" << int(TextId::AddressControlCharacter);
        QTest::addRow("unclosed bracket") << "ftp://[::1" << int(TextId::AddressBadIpv6);
        QTest::addRow("bracketed name") << "ftp://[host]:21" << int(TextId::AddressBadIpv6);
        QTest::addRow("text after the bracket") << "ftp://[::1]x" << int(TextId::AddressBadIpv6);
        QTest::addRow("over-long") << "ftp://" + QString(connectAddressMaximum, QLatin1Char('a'))
                                   << int(TextId::AddressTooLong);
    }

    void refused()
    {
        QFETCH(QString, text);
        QFETCH(int, message);
        const ConnectAddress parsed = parseConnectAddress(text);
        QVERIFY(!parsed.ok());
        const QString expected = loadText(TextId(message));
        QCOMPARE(parsed.error.left(expected.indexOf(QLatin1Char('%'))),
                 expected.left(expected.indexOf(QLatin1Char('%'))));
    }

    // The public account uses the e-mail address as its password instead of asking for one.
    void anonymousAccount()
    {
        QVERIFY(parseConnectAddress(QStringLiteral("ftp://anonymous@host")).login.anonymousLogin);
        QVERIFY(parseConnectAddress(QStringLiteral("ftp://Anonymous@host")).login.anonymousLogin);
        QVERIFY(!parseConnectAddress(QStringLiteral("ftp://anonymous:x@host")).login.anonymousLogin);
        QCOMPARE(parseConnectAddress(QStringLiteral("http://h")).error,
                 formatText(TextId::AddressUnknownScheme, "http"));
    }
};

QTEST_GUILESS_MAIN(TestConnectUrl)
#include "tst_connecturl.moc"
