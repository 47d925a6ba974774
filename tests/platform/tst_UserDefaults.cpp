/*
 * Tests a settings store kept in an INI file: change notices, reopening, how booleans and lists
 * read back, agreement with QSettings on the same file, and recovery from files that are damaged
 * or are not regular files. Each test writes through one UserDefaults and reads through a fresh
 * one on the same path, so the second sees only what the first put on disk, when it is destroyed
 * or on an explicit sync. When a file can be read only in part, the store keeps a copy beside it
 * with the .illeggibile suffix and logs a warning that the tests expect. fileMessoDaParte names
 * that copy.
 */
#include "UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestUserDefaults : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Writing the same value twice and then removing the key give three signals, the first
    // carrying the key name as its argument.
    void everyWriteNotifiesEvenWhenUnchanged()
    {
        UserDefaults d(dir.filePath("a.ini"));
        QSignalSpy spy(&d, &UserDefaults::changed);
        d.setValue("taccaDiscreta", true);
        d.setValue("taccaDiscreta", true);
        d.remove("taccaDiscreta");
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("taccaDiscreta"));
        QVERIFY(!d.contains("taccaDiscreta"));
    }

    void valuesSurviveAReopen()
    {
        {
            // No sync is called: the values are expected on disk once this instance is destroyed
            // at the end of the block.
            UserDefaults d(dir.filePath("b.ini"));
            d.setValue("mostraUsoIA", false);
            d.setValue("clipboard.appEscluse", QStringList{"org.gnome.Terminal"});
            d.setValue("calendario.giaUsato", true);
        }
        UserDefaults d(dir.filePath("b.ini"));
        // Without a default, boolValue gives an optional, which here holds false rather than being
        // empty.
        QCOMPARE(d.boolValue("mostraUsoIA"), std::optional<bool>(false));
        QCOMPARE(d.stringList("clipboard.appEscluse"), QStringList{"org.gnome.Terminal"});
        QCOMPARE(d.boolValue("calendario.giaUsato", false), true);
    }

    void booleansReadOnlyFromBooleanTexts_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<int>("atteso"); // -1 none, 0 false, 1 true
        QTest::newRow("bool true") << QVariant(true) << 1;
        QTest::newRow("text false") << QVariant("false") << 0;
        // The integer 1 counts as true, while the text "forse" and the empty text read as no value
        // at all.
        QTest::newRow("one") << QVariant(1) << 1;
        QTest::newRow("other text") << QVariant("forse") << -1;
        QTest::newRow("empty") << QVariant("") << -1;
    }
    void booleansReadOnlyFromBooleanTexts()
    {
        QFETCH(QVariant, valore);
        QFETCH(int, atteso);
        UserDefaults d(dir.filePath("c.ini"));
        d.setValue("k", valore);
        // The sync and a second instance make the value go through the file's text, so what is
        // tested is how that text is read back, not the variant held in memory.
        d.sync();
        UserDefaults riletto(dir.filePath("c.ini"));
        const auto v = riletto.boolValue("k");
        QCOMPARE(v.has_value() ? int(*v) : -1, atteso);
        // A key that was never written gives nullopt, not false.
        QCOMPARE(riletto.boolValue("assente"), std::nullopt);
    }

    void singleStringReadsAsOneElementList()
    {
        UserDefaults d(dir.filePath("d.ini"));
        // A single text stored under a key reads back as a one-item list, and an empty list reads
        // back empty, not as one empty item.
        d.setValue("lista", QString("solo"));
        QCOMPARE(d.stringList("lista"), QStringList{"solo"});
        d.setValue("lista", QStringList{});
        QCOMPARE(d.stringList("lista"), QStringList{});
    }

    // What is written reads back the same, by this store and by QSettings:
    // texts that look like lists, escapes, markers or numbers included.
    void valuesReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QVariant>("valore");
        // The time carries milliseconds and UTC, and the round trip must keep both.
        const QDateTime quando(QDate(2026, 3, 2), QTime(9, 30, 15, 250), Qt::UTC);
        QTest::newRow("comma and quotes") << "testo" << QVariant(QStringLiteral("a, \"b\" = c; d\\e"));
        QTest::newRow("blanks at the ends") << "spazi" << QVariant(QStringLiteral("  dentro  "));
        QTest::newRow("marker-like") << "chiocciola" << QVariant(QStringLiteral("@Invalid()"));
        // Control characters directly followed by hex digits must not be read back as one longer
        // escape.
        QTest::newRow("controls before hex digits")
            << "controllo" << QVariant(QString::fromUtf8("a\x01" "1f\x7f" "b\n\tc\r"));
        QTest::newRow("beyond ASCII") << "unicode" << QVariant(QString::fromUtf8("città 日本 \xf0\x9f\x98\x80"));
        // A null text must read back as an empty text.
        QTest::newRow("empty text") << "vuoto" << QVariant(QString());
        QTest::newRow("list") << "lista" << QVariant(QStringList{"uno, due", " tre", "@quattro", ""});
        QTest::newRow("one-item list") << "uno" << QVariant(QStringList{"solo"});
        // A list holding one empty text must stay distinct from the empty list in the next row.
        QTest::newRow("one empty item") << "unoVuoto" << QVariant(QStringList{QString()});
        QTest::newRow("empty list") << "nessuno" << QVariant(QStringList{});
        QTest::newRow("Boolean") << "bool" << QVariant(false);
        QTest::newRow("number") << "numero" << QVariant(-42);
        QTest::newRow("date and time") << "data" << QVariant(quando);
        QTest::newRow("key with group") << "gruppo/sotto chiave" << QVariant(QStringLiteral("g"));
        // Keys under a group named General, in either case, must not be confused with the
        // top-level keys that QSettings writes in its [General] section.
        QTest::newRow("key named General") << "General/k" << QVariant(QStringLiteral("h"));
        // Not the top-level "dopo" that is written beside it.
        QTest::newRow("group general in capitals") << "GENERAL/dopo" << QVariant(QStringLiteral("h"));
        // Empty parts at the start, middle and end of the key path must still lead to the same
        // value.
        QTest::newRow("empty groups") << "/vuoti//gruppi/" << QVariant(QStringLiteral("i"));
        // Characters beyond ASCII and a percent sign in the key must survive the key's encoding in
        // the file.
        QTest::newRow("key beyond ASCII") << "città%日本" << QVariant(QStringLiteral("k"));
    }
    void valuesReadBackAsWritten()
    {
        QFETCH(QString, chiave);
        QFETCH(QVariant, valore);
        // One file per row, named by the data tag, so that no row sees another row's keys.
        const QString file = dir.filePath(QStringLiteral("r-%1.ini").arg(QTest::currentDataTag()));
        {
            UserDefaults d(file);
            d.setValue(chiave, valore);
            // "dopo" is written after every key and checked afterwards, to catch a key whose
            // writing hides or overwrites the next one, as a General key could.
            d.setValue(QStringLiteral("dopo"), QStringLiteral("ultimo"));
            QVERIFY(d.sync());
        }
        UserDefaults letto(file);
        QSettings qt(file, QSettings::IniFormat);
        QCOMPARE(qt.status(), QSettings::NoError);
        QCOMPARE(letto.value(QStringLiteral("dopo")).toString(), QStringLiteral("ultimo"));
        // Lists, booleans and dates are compared through their typed readers. QSettings is checked
        // as well for lists, texts and numbers, but not for booleans and dates, whose stored form
        // is checked only through this store.
        switch (valore.typeId()) {
        case QMetaType::QStringList:
            QCOMPARE(letto.stringList(chiave), valore.toStringList());
            QCOMPARE(qt.value(chiave), valore);
            break;
        case QMetaType::Bool:
            QCOMPARE(letto.boolValue(chiave), std::optional<bool>(valore.toBool()));
            break;
        case QMetaType::QDateTime:
            QCOMPARE(letto.value(chiave).toDateTime(), valore.toDateTime());
            break;
        default:
            QCOMPARE(letto.value(chiave).toString(), valore.toString());
            QCOMPARE(qt.value(chiave).toString(), valore.toString());
        }
    }

    // A file read only in part keeps every setting that could be read, and
    // is kept byte for byte beside the readable part that replaces it, once.
    void aFileReadInPartKeepsWhatCanBeRead_data()
    {
        QTest::addColumn<QByteArray>("rotto");
        QTest::addColumn<QStringList>("letti");
        // Each row is damaged file content with the key=value pairs expected to survive; keys
        // outside General carry their group as a prefix, as in "s/k=v".
        QTest::newRow("cut inside a character")
            << QByteArray("[General]\nlingua=it\n[s]\nk=v\nz=\"caff\xc3") << QStringList{"lingua=it", "s/k=v"};
        QTest::newRow("not text") << QByteArray("[General]\ntaccaDiscreta=true\n\xff\xfe") + '\0' + "[[=\nmostraUsoIA=no\n"
                                  << QStringList{"mostraUsoIA=no", "taccaDiscreta=true"};
        QTest::newRow("quote left open") << QByteArray("[General]\na=\"x\nb=2\n[s]\nc=3\n") << QStringList{"b=2", "s/c=3"};
        // A line with no equals sign is skipped, and the lines around it are kept.
        QTest::newRow("line without a value") << QByteArray("[General]\na=1\nzzz\nb=2\n") << QStringList{"a=1", "b=2"};
        QTest::newRow("group with an empty key") << QByteArray("[General]\nlingua=it\n[a\\b]\n=1\n")
                                                 << QStringList{"lingua=it"};
        QTest::newRow("unreadable section") << QByteArray("[General]\na=1\n[s\xff]\nb=2\n[t]\nc=3\n")
                                            << QStringList{"a=1", "t/c=3"};
        // A list's count of 805 million in twenty edited bytes: Qt would reserve 19 GB for it.
        QTest::newRow("serialised value larger than itself")
            << QByteArray("[General]\nlingua=it\nx=@Variant(\\0\\0\\0\\v0\\0\\0\\0z)\n") << QStringList{"lingua=it"};
        // With nothing readable no setting is kept, but the file is still set aside.
        QTest::newRow("nothing readable") << QByteArray("\xff\xfe") << QStringList{};
    }
    void aFileReadInPartKeepsWhatCanBeRead()
    {
        QFETCH(QByteArray, rotto);
        QFETCH(QStringList, letti);
        const QString file = dir.filePath(QStringLiteral("rotto-%1.ini").arg(QTest::currentDataTag()));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(rotto);
        }
        // Builds "key=value" texts from the store, so a failed comparison shows each key next to
        // its value.
        auto valori = [](const UserDefaults& d, const QStringList& chiavi) {
            QStringList r;
            for (const QString& k : chiavi)
                r << k + QLatin1Char('=') + d.value(k).toString();
            return r;
        };
        // The partial read must log this warning; ignoreMessage keeps it out of the output and
        // fails the test if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Impostazioni lette in parte"));
        {
            UserDefaults d(file);
            // The copy takes the file's name plus .illeggibile, and its bytes must equal the
            // damaged content exactly.
            QCOMPARE(d.fileMessoDaParte(), std::optional<QString>(file + QStringLiteral(".illeggibile")));
            QFile copia(*d.fileMessoDaParte());
            QVERIFY(copia.open(QIODevice::ReadOnly));
            QCOMPARE(copia.readAll(), rotto);
            QStringList chiavi;
            for (const QString& v : letti)
                chiavi << v.section(QLatin1Char('='), 0, 0);
            QCOMPARE(valori(d, chiavi), letti);
        }
        // Read whole at the next start: nothing more is set aside.
        UserDefaults d(file);
        // The readable part has replaced the file, so the second open reads it whole and sets
        // nothing aside.
        QCOMPARE(d.fileMessoDaParte(), std::nullopt);
        QSettings riletto(file, QSettings::IniFormat);
        QCOMPARE(riletto.status(), QSettings::NoError);
        // QSettings sees exactly the surviving keys, so nothing unreadable was written back into
        // the file.
        QCOMPARE(riletto.allKeys().size(), letti.size()); // and nothing else
        // The wildcard after .illeggibile also counts copies with other names, so a second copy
        // made on the second open would fail here.
        QCOMPARE(QDir(dir.path()).entryList({QFileInfo(file).fileName() + QStringLiteral(".illeggibile*")}).size(), 1);
    }

    // A pipe (or a folder) where the file should be neither holds the start
    // nor stays in the way: it is set aside, and the settings start empty.
    void aPathThatIsNoFileIsSetAside()
    {
        const QString fifo = dir.filePath(QStringLiteral("tubo.ini")), cartella = dir.filePath(QStringLiteral("cartella.ini"));
        // Opening a fifo for reading blocks until a writer appears, so the store must set it aside
        // rather than read it.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QVERIFY(QDir().mkdir(cartella));
        for (const QString& file : {fifo, cartella}) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Impostazioni lette in parte"));
            UserDefaults d(file);
            QCOMPARE(d.fileMessoDaParte(), std::optional<QString>(file + QStringLiteral(".illeggibile")));
            // Setting aside moves the pipe or folder away, so nothing is left at the path.
            QVERIFY(!QFileInfo::exists(file));
            d.setValue(QStringLiteral("lingua"), QStringLiteral("es"));
            QVERIFY(d.sync());
            // The sync then creates a regular file at the freed path.
            QVERIFY(QFileInfo(file).isFile());
        }
    }
};

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_UserDefaults.moc"
