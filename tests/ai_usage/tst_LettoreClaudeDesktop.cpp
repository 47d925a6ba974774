/*
 * Tests the reader that pulls usage percentages from cached web responses. The first half checks
 * the stateless VoceCache steps: validating an entry's header and key, matching the usage URL,
 * bounded zstd and content-encoding decoding, and parsing both response layouts and reset times.
 * The second half runs whole readers over a temporary cache tree with a FakeClock. Those tests
 * cover when folders are rescanned, when an entry is opened again, which files are eligible, the
 * cap on entries examined, and the order of the two cache folders. init() wipes the tree before
 * each test, and FixtureUsoIA writes the entries with chosen modification times.
 */
#include "AnalisiVoceCache.h"
#include "FakeClock.h"
#include "FixtureUsoIA.h"
#include "LettoreClaudeDesktop.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

using namespace FixtureUsoIA;

namespace {

// Domains accepted in usage URLs, passed to both the URL filter and every reader.
const QStringList kDomini{"claude.ai", "claude.com"};
// The fixed "now" of the fake clock; entry times are set relative to it.
const QDateTime kT0 = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

QByteArray voceUso(const QByteArray& json, bool conDimensione = true)
{
    Voce v;
    // The JSON is wrapped in a zstd frame, with the default entry key pointing at the usage URL.
    v.corpo = zstd(json, conDimensione);
    return voce(v);
}

} // namespace

class TestLettoreClaudeDesktop : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString cache;
    QString cacheLinux;
    FakeClock clock{kT0};

    // Each call makes a new reader with no memory of earlier reads. It reads time from the fake
    // clock and tries the two folders in the order given.
    std::unique_ptr<LettoreClaudeDesktop> lettore()
    {
        return std::make_unique<LettoreClaudeDesktop>([this] { return clock.now(); },
                                                      LettoreClaudeDesktop::Configurazione{{cache, cacheLinux}, kDomini});
    }

private slots:
    void init()
    {
        // Only the root is recreated; the cache folders appear when scrivi first writes into them.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        cache = dir.path() + "/Library/Application Support/Claude/Cache/Cache_Data";
        cacheLinux = dir.path() + "/config/Claude/Cache/Cache_Data";
    }

    void chiaveVoce_data()
    {
        QTest::addColumn<QByteArray>("byte");
        QTest::addColumn<bool>("valida");
        Voce buona;
        QTest::newRow("valid") << voce(buona) << true;
        Voce magia;
        // A magic number differing by one is enough to refuse the entry.
        magia.magia = 0xFCFB6D1BA7725C31ULL;
        QTest::newRow("wrong magic") << voce(magia) << false;
        Voce zero;
        zero.lunghezzaChiave = 0;
        QTest::newRow("key length 0") << voce(zero) << false;
        Voce lunga;
        lunga.lunghezzaChiave = 8193;
        // The 9000-byte tail makes room for the stated length, so the refusal comes from the 8193
        // limit alone.
        lunga.coda = QByteArray(9000, 'a');
        QTest::newRow("key length 8193") << voce(lunga) << false;
        Voce oltre;
        oltre.lunghezzaChiave = 4000;
        // Without a tail, a stated length of 4000 runs past the end of the entry.
        oltre.coda = {};
        QTest::newRow("key past the bytes read") << voce(oltre) << false;
        Voce utf8;
        utf8.chiaveGrezza = QByteArray("https://claude.ai/api/organizations/\xC3\x28/usage");
        QTest::newRow("invalid UTF-8") << voce(utf8) << false;
        Voce lungaOk;
        // An 18-character prefix plus 8174 'k's gives exactly 8192 bytes, the largest length
        // accepted.
        lungaOk.chiave = "https://claude.ai/" + QString(8192 - 18, 'k');
        QTest::newRow("key of 8192 bytes") << voce(lungaOk) << true;
        // A bare header with no key bytes.
        QTest::newRow("24 bytes") << voce(buona).left(24) << false;
    }
    void chiaveVoce()
    {
        QFETCH(QByteArray, byte);
        QFETCH(bool, valida);
        QCOMPARE(VoceCache::chiaveVoce(byte).has_value(), valida);
    }

    void filtraURLUso_data()
    {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<bool>("passa");
        QTest::newRow("plain") << "https://claude.ai/api/organizations/abc/usage" << true;
        // The URL may follow a cache-key prefix.
        QTest::newRow("cache key prefix") << "1/0/_dk_https://claude.ai https://claude.ai/api/organizations/abc/usage"
                                          << true;
        QTest::newRow("query") << "https://claude.ai/api/organizations/abc/usage?x=1" << true;
        QTest::newRow("fragment") << "https://claude.ai/api/organizations/abc/usage#y" << true;
        QTest::newRow("other domain of ours") << "https://claude.com/api/organizations/abc/usage" << true;
        // After the organization id, the path must end in exactly "usage", optionally followed by
        // a query or fragment. The id must be one non-empty segment, and the match is
        // case-sensitive.
        QTest::newRow("trailing slash") << "https://claude.ai/api/organizations/abc/usage/" << false;
        QTest::newRow("empty id") << "https://claude.ai/api/organizations//usage" << false;
        QTest::newRow("extra segment") << "https://claude.ai/api/organizations/abc/def/usage" << false;
        QTest::newRow("no domain") << "https://example.com/api/organizations/abc/usage" << false;
        QTest::newRow("other endpoint") << "https://claude.ai/api/organizations/abc/chat_conversations" << false;
        QTest::newRow("case") << "https://claude.ai/api/organizations/abc/Usage" << false;
    }
    void filtraURLUso()
    {
        QFETCH(QString, chiave);
        QFETCH(bool, passa);
        QCOMPARE(VoceCache::filtraURLUso(chiave, kDomini), passa);
    }

    void decomprimiZstd_data()
    {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("attesi"); // -1: refused
        const QByteArray piccolo = rispostaNominata(10, 20);
        QTest::newRow("with content size") << zstd(piccolo) << int(piccolo.size());
        QTest::newRow("without content size") << zstd(piccolo, false) << int(piccolo.size());
        // Bytes after a complete frame are ignored.
        QTest::newRow("trailing bytes after the frame") << zstd(piccolo) + QByteArray(100, 'z') << int(piccolo.size());
        QTest::newRow("cut off") << zstd(piccolo).chopped(3) << -1;
        // Output may reach 262144 bytes but not one more, whether or not the frame states its
        // size.
        QTest::newRow("exactly 262144") << zstd(QByteArray(262144, ' ')) << 262144;
        QTest::newRow("bomb with size") << zstd(QByteArray(262145, ' ')) << -1;
        QTest::newRow("bomb without size") << zstd(QByteArray(50 * 1024 * 1024, ' '), false) << -1;
        QByteArray corrotto = zstd(QByteArray(5000, 'q') + piccolo);
        // Two bytes in the middle of the frame are flipped with XOR.
        corrotto[corrotto.size() / 2] = char(corrotto[corrotto.size() / 2] ^ 0x5A);
        corrotto[corrotto.size() / 2 + 1] = char(corrotto[corrotto.size() / 2 + 1] ^ 0x33);
        QTest::newRow("corrupt") << corrotto << -1;
        QTest::newRow("not zstd") << piccolo << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }
    void decomprimiZstd()
    {
        QFETCH(QByteArray, corpo);
        QFETCH(int, attesi);
        const auto r = VoceCache::decomprimiZstd(corpo);
        if (attesi < 0) {
            // A corrupt frame may still decode to something: never past the bound.
            QVERIFY(!r || r->size() <= 262144);
            // These rows must return nothing at all; corrupt and empty input only have to stay
            // within the bound.
            if (QByteArray(QTest::currentDataTag()).startsWith("bomb") || QTest::currentDataTag() == QByteArray("cut off")
                || QTest::currentDataTag() == QByteArray("not zstd"))
                QVERIFY(!r);
        } else {
            QVERIFY(r);
            QCOMPARE(r->size(), attesi);
        }
    }

    void entriesChromiumWrote_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("letta");
        // One sample entry per content encoding, each named after the encoding with the entry
        // suffix _0.
        for (const char* c : {"zstd", "gzip", "deflate", "br", "identity"})
            QTest::newRow(c) << QString(c) + "_0" << true;
        QTest::newRow("unknown encoding") << "compress_0" << false;
    }
    void entriesChromiumWrote()
    {
        QFETCH(QString, file);
        QFETCH(bool, letta);
        QFile f(QStringLiteral(HALVORA_VOCI_CHROMIUM "/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray byte = f.readAll();
        // The body streams start right after the key, at 24 plus the key length stored at offset
        // 12.
        const auto flussi = VoceCache::flussiVoce(byte, 24 + qFromLittleEndian<quint32>(byte.constData() + 12));
        QVERIFY(flussi);
        // Copied into the cache under an entry name, 30 seconds before now.
        scrivi(cache, "6d8ac60e6df87ab1_0", byte, kT0.addSecs(-30));
        const auto l = lettore()->leggiUso();
        QCOMPARE(l.has_value(), letta);
        if (!l)
            return;
        QCOMPARE(l->sessione->percentuale, 37);
        QCOMPARE(l->settimana->percentuale, 62);
        QCOMPARE(l->settimana->siAzzera->toSecsSinceEpoch(),
                 QDateTime(QDate(2026, 3, 6), QTime(8, 0), Qt::UTC).toSecsSinceEpoch());
    }

    void decodifica_data()
    {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArrayList>("codifiche");
        QTest::addColumn<int>("attesi"); // -1: refused
        const QByteArray json = rispostaNominata(10, 20);
        const QByteArray limite(262144, ' ');
        const QByteArray oltre(262145, ' ');
        // The list names encodings in the order they were applied. Decoding undoes them from the
        // last, so "gzip, br" is brotli(zlib(json)).
        QTest::newRow("gzip") << zlib(json, 31) << QByteArrayList{"gzip"} << int(json.size());
        QTest::newRow("raw deflate") << zlib(json, -15) << QByteArrayList{"deflate"} << int(json.size());
        QTest::newRow("gzip, then br") << brotli(zlib(json, 31)) << QByteArrayList{"gzip", "br"} << int(json.size());
        // The 262144-byte bound applies to each decoded output and to a body with no encoding.
        QTest::newRow("gzip at the bound") << zlib(limite, 31) << QByteArrayList{"gzip"} << 262144;
        QTest::newRow("gzip past the bound") << zlib(oltre, 31) << QByteArrayList{"gzip"} << -1;
        QTest::newRow("br at the bound") << brotli(limite) << QByteArrayList{"br"} << 262144;
        QTest::newRow("br bomb") << brotli(QByteArray(50 * 1024 * 1024, ' ')) << QByteArrayList{"br"} << -1;
        QTest::newRow("plain past the bound") << oltre << QByteArrayList{} << -1;
        QTest::newRow("gzip cut off") << zlib(json, 31).chopped(4) << QByteArrayList{"gzip"} << -1;
        QTest::newRow("br cut off") << brotli(json).chopped(2) << QByteArrayList{"br"} << -1;
        QTest::newRow("unknown") << json << QByteArrayList{"compress"} << -1;
    }
    void decodifica()
    {
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArrayList, codifiche);
        QFETCH(int, attesi);
        const auto r = VoceCache::decodifica(corpo, codifiche);
        QCOMPARE(r ? int(r->size()) : -1, attesi);
    }

    void analizzaRisposta_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("sessione"); // "percent/critical" or "-"
        QTest::addColumn<QString>("settimana");
        auto lista = [](const char* elementi) { return QByteArray("{\"limits\":[") + elementi + "]}"; };
        // Each expected value reads "rounded percent/critical flag", or "-" when absent. In the
        // list layout the flag comes only from the exact lowercase severity "critical".
        QTest::newRow("percent 99.5 without severity") << lista(R"({"kind":"session","percent":99.5})") << "100/0"
                                                        << "-";
        QTest::newRow("severity critical") << lista(R"({"kind":"session","percent":3,"severity":"critical"})")
                                           << "3/1" << "-";
        QTest::newRow("severity Critical") << lista(R"({"kind":"session","percent":3,"severity":"Critical"})")
                                           << "3/0" << "-";
        // In the named layout the flag is set once the rounded value reaches 100: 99.5 rounds to
        // 100, while 99.4 rounds to 99 and is not flagged. Values are clamped to 0–100.
        QTest::newRow("utilization 99.5") << rispostaNominata(99.5, 1) << "100/1" << "1/0";
        QTest::newRow("utilization 99.4") << rispostaNominata(99.4, 1) << "99/0" << "1/0";
        QTest::newRow("utilization 150") << rispostaNominata(150, 1) << "100/1" << "1/0";
        QTest::newRow("negative") << rispostaNominata(-7, 1) << "0/0" << "1/0";
        // When the list holds a session entry it takes precedence, and the weekly value still
        // comes from the named seven_day window.
        QTest::newRow("list and named") << QByteArray(R"({"limits":[{"kind":"session","percent":12}],)"
                                                      R"("five_hour":{"utilization":80},"seven_day":{"utilization":44}})")
                                        << "12/0" << "44/0";
        QTest::newRow("later session wins")
            << lista(R"({"kind":"session","percent":12},{"kind":"weekly_all","percent":5},{"kind":"session","percent":30})")
            << "30/0" << "5/0";
        // One non-object element discards the whole list, so the named windows are used instead.
        QTest::newRow("non-object element spoils the list")
            << QByteArray(R"({"limits":[{"kind":"session","percent":12},7],"five_hour":{"utilization":50},)"
                          R"("seven_day":{"utilization":60}})")
            << "50/0" << "60/0";
        QTest::newRow("unknown kind and no kind") << lista(R"({"kind":"opus","percent":12},{"percent":40})") << "-"
                                                  << "-";
        QTest::newRow("top level array") << QByteArray("[1,2]") << "-" << "-";
        QTest::newRow("no layout") << QByteArray(R"({"a":1})") << "-" << "-";
        // An out-of-range number drops only its own window.
        QTest::newRow("huge number") << rispostaNominata(1e300, 10) << "-" << "10/0";
        // A literal that overflows the double range makes the whole response unreadable.
        QTest::newRow("overflowing literal") << QByteArray(R"({"five_hour":{"utilization":1e999}})") << "-" << "-";
        QTest::newRow("percent as text") << lista(R"({"kind":"session","percent":"50"})") << "-" << "-";
        QTest::newRow("deep nesting") << QByteArray(100000, '[') << "-" << "-";
        QTest::newRow("invalid UTF-8") << QByteArray("{\"five_hour\":{\"utilization\":5,\"x\":\"\xC3\x28\"}}") << "-"
                                       << "-";
    }
    void analizzaRisposta()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, sessione);
        QFETCH(QString, settimana);
        const auto r = VoceCache::analizzaRisposta(json, kT0);
        auto descrivi = [](const std::optional<LimiteIA>& l) {
            return l ? QString("%1/%2").arg(l->percentuale).arg(int(l->critico)) : QString("-");
        };
        // A missing result counts as absent for both windows.
        QCOMPARE(r ? descrivi(r->sessione) : QString("-"), sessione);
        QCOMPARE(r ? descrivi(r->settimana) : QString("-"), settimana);
        if (r) {
            QCOMPARE(r->fornitore, FornitoreIA::claude);
            // scrittaIl is set from the time passed in, not read from the JSON.
            QCOMPARE(r->scrittaIl, kT0);
        }
    }

    void resetTimes_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QDateTime>("atteso");
        const QDateTime t(QDate(2026, 3, 2), QTime(14, 0), Qt::UTC);
        // Zone-qualified ISO timestamps are accepted with an optional fraction and offsets written
        // with or without a colon. For example, 16:00+02:00 and 09:30−04:30 both give 14:00 UTC.
        QTest::newRow("fraction, offset with colon") << "2026-03-02T14:00:00.912000+00:00" << t.addMSecs(912);
        QTest::newRow("offset without separator") << "2026-03-02T16:00:00.5+0200" << t.addMSecs(500);
        QTest::newRow("Z") << "2026-03-02T14:00:00Z" << t;
        QTest::newRow("negative offset") << "2026-03-02T09:30:00-04:30" << t;
        // A rejected text leaves siAzzera empty but keeps the window itself.
        QTest::newRow("no zone") << "2026-03-02T14:00:00" << QDateTime();
        QTest::newRow("date only") << "2026-03-02" << QDateTime();
        QTest::newRow("31 February") << "2026-02-31T14:00:00Z" << QDateTime();
        QTest::newRow("hour 24") << "2026-03-02T24:00:00Z" << QDateTime();
        QTest::newRow("year 9999") << "9999-03-02T14:00:00Z" << QDateTime();
        QTest::newRow("before 1970") << "1969-12-31T23:59:59Z" << QDateTime();
        QTest::newRow("trailing text") << "2026-03-02T14:00:00Zjunk" << QDateTime();
    }
    void resetTimes()
    {
        QFETCH(QString, testo);
        QFETCH(QDateTime, atteso);
        const QByteArray json = rispostaNominata(10, 20, testo);
        const auto r = VoceCache::analizzaRisposta(json, kT0);
        // A bad reset time must not drop the session window.
        QVERIFY(r && r->sessione);
        QCOMPARE(r->sessione->siAzzera.value_or(QDateTime()), atteso);
    }

    void firstReadReturnsOnceThenNothingUntilChanged()
    {
        const QString f = scrivi(cache, "aa11_0", voceUso(rispostaNominata(42, 61, "2026-03-02T14:00:00Z")),
                                 kT0.addSecs(-30));
        auto l = lettore();
        auto r = l->leggiUso();
        QVERIFY(r);
        QCOMPARE(r->sessione->percentuale, 42);
        QCOMPARE(r->settimana->percentuale, 61);
        // The written time is the entry file's modification time, not the clock.
        QCOMPARE(r->scrittaIl, kT0.addSecs(-30));
        QCOMPARE(l->vociLette(), 1);

        clock.advance(10);
        // Same modification time as before, so nothing is returned and the entry is not reopened.
        QVERIFY(!l->leggiUso());
        QCOMPARE(l->vociLette(), 1); // unchanged entry: not opened again

        // A newer modification time makes the entry count as changed.
        scrivi(cache, "aa11_0", voceUso(rispostaNominata(50, 61)), kT0.addSecs(5));
        r = l->leggiUso();
        QVERIFY(r);
        QCOMPARE(r->sessione->percentuale, 50);

        // dimentica drops what was already seen, so unchanged content is returned again.
        l->dimentica();
        r = l->leggiUso();
        QVERIFY(r);
        QCOMPARE(r->sessione->percentuale, 50);
    }

    void scanCadence()
    {
        auto l = lettore();
        // The first call always scans, even with nothing there.
        QVERIFY(!l->leggiUso()); // empty cache: scanned, nothing
        scrivi(cache, "bb_0", voceUso(rispostaNominata(5, 6)), kT0);
        clock.advance(300);
        QVERIFY(!l->leggiUso()); // not more than 300 s yet
        clock.advance(1);
        // A rescan comes after more than 300 seconds, and it finds the entry written at kT0.
        QVERIFY(l->leggiUso());

        // Files known: a new, newer entry is found only by the next scan.
        scrivi(cache, "cc_0", voceUso(rispostaNominata(70, 6)), kT0.addSecs(60));
        // Once entries are known, rescans wait for more than 1800 seconds.
        clock.advance(1800);
        QVERIFY(!l->leggiUso());
        clock.advance(1);
        auto r = l->leggiUso();
        QVERIFY(r);
        QCOMPARE(r->sessione->percentuale, 70);

        // A known entry disappearing makes the next call scan at once.
        QFile::remove(cache + "/cc_0");
        clock.advance(5);
        r = l->leggiUso();
        QVERIFY(r);
        // The scan falls back to the remaining, older entry.
        QCOMPARE(r->sessione->percentuale, 5);
    }

    void entriesLookedAtByNameSizeAndKey_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<bool>("letta");
        const QByteArray buona = voceUso(rispostaNominata(33, 44));
        QTest::newRow("entry") << "ee_0" << buona << true;
        // Only names ending in _0 are entries.
        QTest::newRow("stream file _1") << "ee_1" << buona << false;
        QTest::newRow("index") << "index" << buona << false;
        QTest::newRow("24 bytes") << "ee_0" << buona.left(24) << false;
        Voce grande;
        grande.corpo = zstd(rispostaNominata(33, 44));
        // The tail replaces the default 40 bytes, so the file totals exactly 524289 bytes. One
        // byte fewer, 524288, is the largest size read.
        grande.coda = QByteArray(524289 - voce(grande).size() + 40, 'x');
        QTest::newRow("524289 bytes") << "ee_0" << voce(grande) << false;
        Voce limite = grande;
        limite.coda.chop(1);
        QTest::newRow("524288 bytes") << "ee_0" << voce(limite) << true;
        Voce chiaro;
        chiaro.corpo = rispostaNominata(33, 44);
        // The body must be a zstd frame; plain JSON is skipped.
        QTest::newRow("uncompressed body") << "ee_0" << voce(chiaro) << false;
        Voce altra;
        altra.chiave = "https://claude.ai/api/organizations/abc/usage/";
        altra.corpo = zstd(rispostaNominata(33, 44));
        QTest::newRow("other key") << "ee_0" << voce(altra) << false;
        Voce stream;
        stream.corpo = zstd(rispostaNominata(33, 44), false);
        QTest::newRow("frame without content size") << "ee_0" << voce(stream) << true;
    }
    void entriesLookedAtByNameSizeAndKey()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, dati);
        QFETCH(bool, letta);
        scrivi(cache, nome, dati, kT0);
        auto r = lettore()->leggiUso();
        QCOMPARE(r.has_value(), letta);
        if (letta)
            QCOMPARE(r->sessione->percentuale, 33);
    }

    void newestOf400()
    {
        // 401 entries: the oldest (a usage entry) lies past the 400 examined.
        const QByteArray altro = [] {
            Voce v;
            v.chiave = "https://claude.ai/api/organizations/abc/chat";
            v.corpo = zstd("{}");
            return voce(v);
        }();
        for (int i = 0; i < 400; ++i)
            scrivi(cache, QString("f%1_0").arg(i), altro, kT0.addSecs(-i));
        scrivi(cache, "vecchia_0", voceUso(rispostaNominata(9, 9)), kT0.addSecs(-1000));
        auto l = lettore();
        QVERIFY(!l->leggiUso());
        // Exactly 400 files are opened, the newest ones, so the oldest is never looked at.
        QCOMPARE(l->fileApertiNellaScansione(), 400);
        QFile::remove(cache + "/f0_0");
        clock.advance(301);
        // With one file removed, the usage entry is now among the 400 newest.
        QVERIFY(l->leggiUso());
    }

    void linuxFolderTriedAfterTheOther()
    {
        // Only the second folder exists, so it is the one read.
        scrivi(cacheLinux, "ab_0", voceUso(rispostaNominata(21, 22)), kT0);
        auto r = lettore()->leggiUso();
        QVERIFY(r);
        QCOMPARE(r->sessione->percentuale, 21);
        // When the first location exists, it is the one read.
        scrivi(cache, "ab_0", voceUso(rispostaNominata(11, 12)), kT0);
        r = lettore()->leggiUso();
        QVERIFY(r);
        QCOMPARE(r->sessione->percentuale, 11);
    }

    void failedReadIsRetried()
    {
        Voce rotta;
        // The frame is valid zstd, so the read gets as far as parsing before it fails.
        rotta.corpo = zstd("not json at all");
        scrivi(cache, "zz_0", voce(rotta), kT0);
        auto l = lettore();
        QVERIFY(!l->leggiUso());
        QVERIFY(!l->leggiUso());
        QCOMPARE(l->vociLette(), 2); // the time of a failed read is not kept
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestLettoreClaudeDesktop)
#include "tst_LettoreClaudeDesktop.moc"
