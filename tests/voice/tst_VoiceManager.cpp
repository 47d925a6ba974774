/*
 * Unit tests for VoiceManager, run against FakeBackendAudio and FakeClock inside a fresh temporary
 * Documents folder for each test. Each test lays out files with scrivi, often back-dating them,
 * then builds the manager through crea. It then checks three things: the recordings listed, the
 * transcripts read from .txt sidecars, and the files actually left in VoiceMemos. Deletions and
 * renames take effect only once queued work has run, so tests call svuotaCoda before looking at
 * the folder.
 */
#include "Controfigure.h"
#include "FakeAudio.h"
#include "FakeClock.h"
#include "NomiMemo.h"
#include "VoiceManager.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes dati to percorso, replacing any file there. A non-negative oreFa moves the modification
// time back that many hours, so 3 gives now minus 10800 s; the listing tests use this to fix the
// newest-first order. flush comes first so that bytes written at close cannot move the time back
// to now.
void scrivi(const QString& percorso, const QByteArray& dati = "x", int oreFa = -1)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dati);
    f.flush();
    if (oreFa >= 0)
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * oreFa), QFileDevice::FileModificationTime);
}

// Reduces URLs to bare file names in their order, so the order of recordings() can be compared
// with a literal list.
QStringList nomi(const QList<QUrl>& urls)
{
    QStringList r;
    for (const QUrl& u : urls)
        r << u.fileName();
    return r;
}

} // namespace

class TestVoiceManager : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Shared by every manager a test creates and never rebuilt by init, so audio_.lettori keeps
    // the players of earlier tests; tests read only its last entry.
    FakeBackendAudio audio_;
    FakeClock clock_;

    // Each test's Documents root: the manager is given this path and keeps its memos in VoiceMemos
    // under it.
    QString documenti() const { return dir_->filePath("Documents"); }
    QString memo(const QString& nome) const { return documenti() + "/VoiceMemos/" + nome; }
    // Builds the manager and flushes the queue, so any work the constructor queued has run before
    // the test inspects files or lists.
    std::unique_ptr<VoiceManager> crea()
    {
        auto m = std::make_unique<VoiceManager>(audio_, clock_, documenti());
        svuotaCoda();
        return m;
    }
    // Sorted by name with hidden files included, so a dot-prefixed leftover would show up in a
    // comparison.
    QStringList fileMemo() const
    {
        return QDir(documenti() + "/VoiceMemos").entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    // A new temporary directory per test, with VoiceMemos already made;
    // missingFolderIsCreatedAndListsNothing deletes it again.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QDir().mkpath(documenti() + "/VoiceMemos");
    }

    void listsMemosNewestFirst()
    {
        scrivi(memo("a.m4a"), "x", 3);
        scrivi(memo("b.m4a"), "x", 1);
        scrivi(memo("NOTE.M4A"), "x", 2);
        scrivi(memo("a.txt"), "ciao", 1);
        scrivi(memo("x.mp3"), "x", 0);
        scrivi(memo(".nascosto.m4a"), "x", 0);
        // A memo whose date cannot be read goes last.
        QVERIFY(QFile::link(dir_->filePath("sparito"), memo("rotto.m4a")));
        scrivi(memo("c.m4a"), "x", 5);
        // Files without a sound are no memos: empty, or an index without audio.
        scrivi(memo("vuoto.m4a"), "", 0);
        QVERIFY(QFile::copy(HALVORA_AUDIO_PROVA "/senza-audio.m4a", memo("muto.m4a")));
        auto m = crea();
        // The order follows the back-dated hours (b 1, NOTE 2, a 3, c 5), then the dangling link
        // rotto. The extension matches regardless of case. The .txt, the .mp3, the dot-prefixed
        // file, the empty one and the copy without audio are all absent.
        QCOMPARE(nomi(m->recordings()), (QStringList{"b.m4a", "NOTE.M4A", "a.m4a", "c.m4a", "rotto.m4a"}));
    }

    // Recordings cut off before their first sound (a kill in their first
    // second) are gone at the next start, and their names free again; one
    // that may still be starting, or that has a transcript, stays. None is listed.
    void recordingsWithoutSoundGoAtTheNextStart()
    {
        scrivi(memo("Memo.m4a"), "", 1);
        QVERIFY(QFile::copy(HALVORA_AUDIO_PROVA "/senza-audio.m4a", memo("Memo (2).m4a")));
        QFile muto(memo("Memo (2).m4a"));
        // setFileTime works on an open file, hence the ReadWrite open; it back-dates the soundless
        // copy by an hour.
        QVERIFY(muto.open(QIODevice::ReadWrite)
                && muto.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        // Keeps the current time, which is what sets it apart from the hour-old empty Memo.m4a
        // that goes.
        scrivi(memo("appena.m4a"), "");
        scrivi(memo("trascritto.m4a"), "", 1);
        scrivi(memo("trascritto.txt"), "ciao");
        // A dot-prefixed save temporary beside trascritto.txt; the expected folder contents show
        // it is removed as well.
        scrivi(memo(".salvataggio-Ab12Cd.trascritto.txt"), "cia");
        auto m = crea();
        QVERIFY(m->recordings().isEmpty());
        QCOMPARE(fileMemo(), (QStringList{"appena.m4a", "trascritto.m4a", "trascritto.txt"}));
        // With Memo.m4a gone, reserving the base name Memo gives Memo.m4a again, not a numbered
        // variant.
        QCOMPARE(NomiMemo::riservaPercorsoUnico(m->memosFolder(), "Memo"), memo("Memo.m4a"));
    }

    void transcriptsComeFromTheirSidecars()
    {
        scrivi(memo("a.m4a"));
        scrivi(memo("a.txt"), "ciao a tutti");
        scrivi(memo("b.m4a"));
        scrivi(memo("b.txt"), "");
        scrivi(memo("orfano.txt"), "nessuno");
        // Of a huge one, its first part, without the character the cut splits.
        scrivi(memo("c.m4a"));
        const qint64 coppie = VoiceManager::kLimiteTrascrizione;
        // Each U+00E8 is two UTF-8 bytes, so the file is 1 + 2 × coppie bytes, beyond the limit.
        scrivi(memo("c.txt"), "a" + QString(coppie, QChar(0xe8)).toUtf8());
        auto m = crea();
        QCOMPARE(m->trascrizioni().size(), 2);
        QCOMPARE(m->transcriptFor(QUrl::fromLocalFile(memo("a.m4a"))), QStringLiteral("ciao a tutti"));
        QVERIFY(m->transcriptFor(QUrl::fromLocalFile(memo("b.m4a"))).isEmpty());
        // Reading stops at kLimiteTrascrizione bytes. The leading a takes 1 byte, leaving coppie -
        // 1 bytes, which hold (coppie - 1) / 2 whole characters. With coppie = 10 that is 9 bytes:
        // 4 characters plus half of one, which is dropped.
        QCOMPARE(m->transcriptFor(QUrl::fromLocalFile(memo("c.m4a"))), "a" + QString((coppie - 1) / 2, QChar(0xe8)));
    }

    void missingFolderIsCreatedAndListsNothing()
    {
        QDir(documenti()).removeRecursively();
        auto m = crea();
        QVERIFY(m->recordings().isEmpty());
        QVERIFY(QDir(documenti() + "/VoiceMemos").exists());
    }

    void rename_data()
    {
        QTest::addColumn<QString>("nuovo");
        QTest::addColumn<QStringList>("attesi"); // files in the folder afterwards
        // Files untouched by a rename that must not happen; three rows expect exactly these.
        const QStringList invariati{"Memo 8 Dec 14.05.m4a", "Memo 8 Dec 14.05.txt", "altro.m4a", "orfano.txt"};
        QTest::newRow("name with blanks and upper-case extension")
            << "  Shopping list.M4A " << QStringList{"Shopping list.m4a", "Shopping list.txt", "altro.m4a", "orfano.txt"};
        QTest::newRow("own name") << "Memo 8 Dec 14.05" << invariati;
        QTest::newRow("taken by a memo") << "altro" << invariati;
        // orfano.m4a is free, but its sidecar name orfano.txt is taken, so the rename is refused.
        QTest::newRow("taken by an orphan transcript") << "orfano.m4a" << invariati;
    }
    void rename()
    {
        QFETCH(QString, nuovo);
        QFETCH(QStringList, attesi);
        scrivi(memo("Memo 8 Dec 14.05.m4a"));
        scrivi(memo("Memo 8 Dec 14.05.txt"), "la trascrizione");
        scrivi(memo("altro.m4a"), "altro audio");
        scrivi(memo("orfano.txt"), "di nessuno");
        auto m = crea();
        m->renameMemo(QUrl::fromLocalFile(memo("Memo 8 Dec 14.05.m4a")), nuovo);
        svuotaCoda();
        QStringList atteso = attesi;
        atteso.sort();
        QCOMPARE(fileMemo(), atteso);
        // Nothing was overwritten.
        QFile altro(memo("altro.m4a")), orfano(memo("orfano.txt"));
        QVERIFY(altro.open(QIODevice::ReadOnly) && orfano.open(QIODevice::ReadOnly));
        QCOMPARE(altro.readAll(), QByteArray("altro audio"));
        QCOMPARE(orfano.readAll(), QByteArray("di nessuno"));
        // The list and the transcripts follow the files.
        QCOMPARE(m->recordings().size(), 2);
        // In every row one transcript remains with the original text, so the sidecar travels with
        // its audio.
        QCOMPARE(m->trascrizioni().size(), 1);
        QCOMPARE(m->trascrizioni().begin().value(), QStringLiteral("la trascrizione"));
    }

    void renameStopsThePlayingMemo()
    {
        scrivi(memo("a.m4a"));
        auto m = crea();
        const QUrl a = QUrl::fromLocalFile(memo("a.m4a"));
        m->playMemo(a);
        svuotaCoda();
        QCOMPARE(m->playingURL(), a);
        m->renameMemo(a, "b");
        svuotaCoda();
        QVERIFY(m->playingURL().isEmpty());
        // The fake's last player is either gone or no longer sounding; both count as stopped.
        QVERIFY(audio_.lettori.last().isNull() || !audio_.lettori.last()->suona);
        QCOMPARE(nomi(m->recordings()), QStringList{"b.m4a"});
    }

    void deleteRemovesMemoAndTranscript()
    {
        scrivi(memo("a.m4a"), "x", 1);
        scrivi(memo("a.txt"), "testo");
        scrivi(memo("b.m4a"), "x", 2);
        auto m = crea();
        const QUrl a = QUrl::fromLocalFile(memo("a.m4a"));
        m->playMemo(a);
        // Controfigure::per gives a separate file for the same memo, the one a drag hands out; the
        // deletion must remove it too.
        const QString fuori = Controfigure::per(a).toLocalFile(); // a drag out of the list
        QVERIFY(fuori != a.toLocalFile() && QFile::exists(fuori));
        m->deleteMemo(a);
        // The deletion waits for the next turn of the event loop.
        QVERIFY(QFile::exists(memo("a.m4a")));
        svuotaCoda();
        QCOMPARE(fileMemo(), QStringList{"b.m4a"});
        QVERIFY(!QFile::exists(fuori));
        QCOMPARE(nomi(m->recordings()), QStringList{"b.m4a"});
        QVERIFY(m->trascrizioni().isEmpty());
        QVERIFY(m->playingURL().isEmpty());
    }

    void deleteOfAMissingFileKeepsTheList()
    {
        scrivi(memo("a.m4a"));
        auto m = crea();
        // Deleting a file that is not there must leave recordingsChanged unemitted.
        QSignalSpy lista(m.get(), &VoiceManager::recordingsChanged);
        m->deleteMemo(QUrl::fromLocalFile(memo("sparito.m4a")));
        svuotaCoda();
        QCOMPARE(lista.count(), 0);
        QCOMPARE(nomi(m->recordings()), QStringList{"a.m4a"});
    }

    void looseMemosMoveIntoTheFolderOnce()
    {
        scrivi(documenti() + "/sciolto.m4a");
        scrivi(documenti() + "/VECCHIO.M4A");
        scrivi(documenti() + "/note.txt");
        scrivi(documenti() + "/doppio.m4a", "documenti");
        scrivi(memo("doppio.m4a"), "memo");
        scrivi(documenti() + "/orfano.m4a");
        scrivi(memo("orfano.txt"), "di un altro");
        QDir().mkpath(documenti() + "/sotto");
        scrivi(documenti() + "/sotto/annidato.m4a");
        scrivi(dir_->filePath("fuori.m4a")); // beside Documents: not ours to move
        auto m = crea();
        // Loose top-level .m4a files move in whatever the case of their extension. doppio stays
        // because VoiceMemos already has one, and orfano stays because orfano.txt there would
        // become its transcript. Files in subfolders or beside Documents are left alone.
        QCOMPARE(fileMemo(), (QStringList{"VECCHIO.M4A", "doppio.m4a", "orfano.txt", "sciolto.m4a"}));
        QCOMPARE(QDir(documenti()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"doppio.m4a", "note.txt", "orfano.m4a"}));
        QVERIFY(QFile::exists(documenti() + "/sotto/annidato.m4a"));
        QVERIFY(QFile::exists(dir_->filePath("fuori.m4a")));
        QFile doppio(memo("doppio.m4a"));
        QVERIFY(doppio.open(QIODevice::ReadOnly));
        QCOMPARE(doppio.readAll(), QByteArray("memo"));
        // VECCHIO, doppio and sciolto: the moved files are listed with the one already there.
        QCOMPARE(m->recordings().size(), 3);
    }

    void defaultNameUsesTheClock()
    {
        // The default name is formatted with the default locale, so it is pinned for this check
        // and set back to the system locale afterwards.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        clock_.setNow(QDateTime(QDate(2026, 12, 8), QTime(14, 5)));
        auto m = crea();
        // Day, short month, then hours.minutes with a dot, and no year.
        QCOMPARE(m->defaultMemoName(), QStringLiteral("Memo 8 Dec 14.05"));
        QLocale::setDefault(QLocale::system());
    }
};

// Runs without a GUI application object, as no widget is involved.
QTEST_GUILESS_MAIN(TestVoiceManager)
#include "tst_VoiceManager.moc"
