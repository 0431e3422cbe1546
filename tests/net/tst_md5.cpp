/*
 * Checks that MD5Hash returns the lowercase hexadecimal digest of a text, against fixed digests
 * that include the empty text and a non-ASCII one.
 */
#include "support/TestSupport.h"

#include "net/MD5Hash.h"

#include <QTest>

using namespace Qt::StringLiterals;

class MD5HashTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void digests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        // RFC 1321, appendix A.5.
        QTest::newRow("empty") << QString() << u"d41d8cd98f00b204e9800998ecf8427e"_s;
        QTest::newRow("a") << u"a"_s << u"0cc175b9c0f1b6a831c399e269772661"_s;
        QTest::newRow("abc") << u"abc"_s << u"900150983cd24fb0d6963f7d28e17f72"_s;
        QTest::newRow("message digest") << u"message digest"_s << u"f96b697d7cb7938d525a2f31aaf161d0"_s;
        QTest::newRow("alphabet") << u"abcdefghijklmnopqrstuvwxyz"_s << u"c3fcd3d76192e4007dfb496cca67e13b"_s;
        // Eighty bytes is more than one 64-byte block, so the input spans two blocks.
        QTest::newRow("digits")
            << u"12345678901234567890123456789012345678901234567890123456789012345678901234567890"_s
            << u"57edf4a22be3c955ac49da2e2107b67a"_s;
        // UTF-8 bytes of the text, not UTF-16.
        QTest::newRow("chinese") << u"中文"_s << u"a7bac2239fcdcb3a067903d8077c4a07"_s;
    }

    void digests()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        // The digest is compared as text, so its case and length must match exactly.
        QCOMPARE(MD5Hash(text), digest);
    }
};

KAVEL_TEST(MD5HashTest)
#include "tst_md5.moc"
