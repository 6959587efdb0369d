#include "platform/textformat.h"
#include "session/connecturl.h"

#include <QTest>

namespace
{

// A login in one line, so that a row of the table can say what it expects.
QString describe(const LoginFields &login)
{
    static const char *const names[] = {"plain", "if-offered", "required", "implicit"};
    return QStringLiteral("%1 %2:%3@%4:%5%6%7")
        .arg(QLatin1String(names[int(login.encryption)]), login.userName, login.password, login.serverHost)
        .arg(login.port)
        .arg(login.initialRemotePath, login.anonymousLogin ? QStringLiteral(" anonymous") : QString());
}

} // namespace

class TestConnectUrl : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // the login described, or the id of the refusal
        QTest::addRow("bare host") << "ftp.example.org" << "if-offered :@ftp.example.org:21";
        QTest::addRow("bare host, port, blanks") << "  host.example:2121 " << "if-offered :@host.example:2121";
        QTest::addRow("plain, scheme in capitals") << "FTP://host/" << "plain :@host:21";
        QTest::addRow("explicit required") << "ftpes://bob@host" << "required bob:@host:21";
        QTest::addRow("implicit takes 990") << "ftps://host" << "implicit :@host:990";
        QTest::addRow("implicit, other port") << "ftps://host:9990" << "implicit :@host:9990";
        QTest::addRow("empty port keeps the default") << "ftps://host:" << "implicit :@host:990";
        QTest::addRow("account, port, path") << "ftp://bob:s3cret@host:2121/pub/in" << "plain bob:s3cret@host:2121/pub/in";
        QTest::addRow("escapes decoded") << "ftp://b%40b:p%3Ass%2F%25@host/a%20b/%ED%95%9C"
                                         << QString::fromUtf8("plain b@b:p:ss/%@host:21/a b/한");
        QTest::addRow("unescaped @ in the password") << "ftp://bob:p@ss@host" << "plain bob:p@ss@host:21";
        QTest::addRow("IPv6") << "ftp://[::1]:2121/x" << "plain :@::1:2121/x";
        QTest::addRow("IPv6 without port") << "ftpes://u@[fe80::1]" << "required u:@fe80::1:21";
        QTest::addRow("bare IPv6") << "::1" << "if-offered :@::1:21";
        QTest::addRow("public account") << "ftp://Anonymous@host" << "plain Anonymous:@host:21 anonymous";
        QTest::addRow("empty") << "" << "303";
        QTest::addRow("no host after the account") << "ftp://bob:pw@" << "303";
        QTest::addRow("only a port") << "ftp://:21/pub" << "303";
        QTest::addRow("escaped blank host") << "ftp://%20/" << "303";
        QTest::addRow("port 0") << "ftp://host:0" << "304";
        QTest::addRow("port 65536") << "host:65536" << "304";
        QTest::addRow("port beyond int") << "host:99999999999999999999" << "304";
        QTest::addRow("port with letters") << "ftp://host:21a" << "304";
        QTest::addRow("negative port") << "ftp://host:-21" << "304";
        QTest::addRow("unknown scheme") << "http://host" << "302";
        QTest::addRow("line feed") << "ftp://host\n/x" << "301";
        QTest::addRow("escaped CR LF in the user") << "ftp://bob%0D%0ADELE%20x@host" << "301";
        QTest::addRow("escaped NUL in the path") << "ftp://host/a%00b" << "301";
        QTest::addRow("escaped C1 in the host") << "ftp://ho%C2%85st" << "301";
        QTest::addRow("unclosed bracket") << "ftp://[::1" << "305";
        QTest::addRow("bracketed name") << "ftp://[host]:21" << "305";
        QTest::addRow("bracket in the zone") << "ftp://[::%[:b:]" << "305";
        QTest::addRow("over-long") << "ftp://" + QString(connectAddressMaximum, QLatin1Char('a')) << "300";
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const ConnectAddress parsed = parseConnectAddress(text);
        bool refusal = false;
        const int id = expected.toInt(&refusal);
        if (refusal) {
            QVERIFY(!parsed.ok());
            const QString message = loadText(TextId(id));
            QCOMPARE(parsed.error.left(message.indexOf(QLatin1Char('%'))), message.left(message.indexOf(QLatin1Char('%'))));
            return;
        }
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        QCOMPARE(describe(parsed.login), expected);

        // The recent-addresses list keeps the address without the password and gets the rest back.
        const QString kept = connectAddressText(parsed.login);
        LoginFields withoutPassword = parsed.login;
        withoutPassword.password.clear();
        withoutPassword.anonymousLogin = withoutPassword.userName.compare(QLatin1String("anonymous"), Qt::CaseInsensitive) == 0;
        QCOMPARE(describe(parseConnectAddress(kept).login), describe(withoutPassword));
    }
};

QTEST_GUILESS_MAIN(TestConnectUrl)
#include "tst_connecturl.moc"
