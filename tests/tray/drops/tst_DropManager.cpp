#include "AttesaProva.h"
#include "Controfigure.h"
#include "drops/DropManager.h"
#include "drops/FornitoreMime.h"
#include "drops/PersistenzaVassoio.h"
#include "FakeInvioVicino.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using Tipo = FornitoreElemento::Tipo;

namespace {

// A provider that answers from another thread, as real ones do, with what
// the test gives it; a missing kind answers with an error.
class FornitoreFinto final : public FornitoreElemento {
public:
    // The kinds the provider conforms to, each with the value it answers. Any other kind answers
    // an invalid QVariant.
    std::map<Tipo, QVariant> elementi;
    // Registered type names; the representation test sets "text/rtf" here.
    QStringList tipi;
    std::optional<QString> nome;
    QString rappresentazione; // path of the file it delivers, empty to fail
    int risposte = 1;         // a faulty provider may answer more than once

    bool conforme(Tipo t) const override { return elementi.count(t) > 0; }
    QStringList tipiRegistrati() const override { return tipi; }
    std::optional<QString> nomeSuggerito() const override { return nome; }
    void caricaElemento(Tipo t, std::function<void(QVariant)> risposta) override
    {
        // The value and the count are copied first, so the pool thread reads no member of the
        // provider after this call returns.
        const QVariant v = conforme(t) ? elementi.at(t) : QVariant();
        const int n = risposte;
        // The answer comes on a pool thread after this call has returned. With risposte above 1,
        // the same callback runs again on that thread.
        QThreadPool::globalInstance()->start([=] {
            for (int i = 0; i < n; ++i)
                risposta(v);
        });
    }
    void caricaRappresentazione(const QString&, std::function<void(std::optional<QString>)> risposta) override
    {
        const QString r = rappresentazione;
        QThreadPool::globalInstance()->start(
            [=] { risposta(r.isEmpty() ? std::nullopt : std::optional<QString>(r)); });
    }
};

std::shared_ptr<FornitoreFinto> fornitore(std::map<Tipo, QVariant> elementi)
{
    auto f = std::make_shared<FornitoreFinto>();
    f->elementi = std::move(elementi);
    return f;
}

QByteArray leggi(const QString& percorso)
{
    // Returns an empty array when the file cannot be opened, so a missing copy fails a comparison
    // with its expected bytes.
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The tray-relative paths of the listed files, UUIDs written as "U".
QStringList relativi(const DropManager& m)
{
    // Copies sit in folders named by an upper-case UUID, or in names that begin with one. A second
    // link to a taken name gets four hex digits before .webloc. Both are masked, so
    // "<uuid>/uno.txt" reads "U/uno.txt" and "example.com-1A2B.webloc" reads
    // "example.com-XXXX.webloc".
    static const QRegularExpression uuid(
        QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    static const QRegularExpression quattro(QStringLiteral("-[0-9A-F]{4}\\.webloc$"));
    QStringList r;
    for (const QUrl& u : m.draggedFiles()) {
        // Paths are made relative to trayFolder, so a file outside the tray would show up with
        // "..".
        QString p = QDir(DropManager::trayFolder()).relativeFilePath(u.toLocalFile());
        p.replace(uuid, QStringLiteral("U")).replace(quattro, QStringLiteral("-XXXX.webloc"));
        r << p;
    }
    return r;
}

void attendi(DropManager& m, const DropManager::Fornitori& f)
{
    // QTRY_VERIFY spins the event loop until the callback sets fatto, up to its default timeout. A
    // failure returns from this helper and fails the test.
    bool fatto = false;
    m.handleProviderDrop(f, [&] { fatto = true; });
    QTRY_VERIFY(fatto);
}

} // namespace

class TestDropManager : public QObject {
    Q_OBJECT
    QTemporaryDir dati;
    // Holds the user's own files that drops copy from. init does not wipe it.
    QTemporaryDir sorgenti;
    FakeInvioVicino invio;

    QString scrivi(const QString& nome, const QByteArray& contenuto)
    {
        // Makes the parent folders first, so nested names such as "Cartella/dentro.txt" work.
        const QString p = sorgenti.filePath(nome);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(contenuto);
        return p;
    }

private slots:
    // Set once, before any QStandardPaths lookup, so AppDataLocation resolves under dati in every
    // test.
    void initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(dati.path())); }
    // Each test starts with no tray and no trash.
    void init() { QDir(dati.path()).removeRecursively(); }

    void theTrayLivesInTheAppsDocuments()
    {
        const QString atteso =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Documents/Tray");
        // Shows that the XDG_DATA_HOME setting took effect.
        QVERIFY(atteso.startsWith(dati.path()));
        QCOMPARE(DropManager::trayFolder(), atteso);
        // trayFolder creates the folder as well as naming it.
        QVERIFY(QFileInfo(atteso).isDir());
        // Deleted by hand, it comes back at the next use.
        QVERIFY(QDir(atteso).removeRecursively());
        QCOMPARE(DropManager::trayFolder(), atteso);
        QVERIFY(QFileInfo(atteso).isDir());
    }

    void theListKeepsOrderAndUniqueness()
    {
        DropManager m(invio);
        QSignalSpy cambi(&m, &DropManager::draggedFilesChanged);
        const QUrl a = QUrl::fromLocalFile(QStringLiteral("/x/Tray/a.png"));
        const QUrl b = QUrl::fromLocalFile(QStringLiteral("/x/Tray/b.png"));
        const QUrl c = QUrl::fromLocalFile(QStringLiteral("/x/Tray/c.png"));
        m.addToTray(a);
        // Both paths normalise to ones already listed, so they add nothing and emit nothing: three
        // additions give three signals.
        m.addToTray(QUrl::fromLocalFile(QStringLiteral("/x/Tray/./a.png")));
        m.addToTray(QUrl::fromLocalFile(QStringLiteral("/x/Tray/sub/../b.png")));
        m.addToTray(c);
        QCOMPARE(m.draggedFiles(), (QList<QUrl>{a, b, c}));
        QCOMPARE(cambi.count(), 3);
        m.remove(b);
        QCOMPARE(m.draggedFiles(), (QList<QUrl>{a, c}));
        // The list stays as it was, but the count going from 3 to 5 shows this call emits too, as
        // the removal of b does.
        m.remove(QUrl::fromLocalFile(QStringLiteral("/x/Tray/z.png")));
        QCOMPARE(m.draggedFiles(), (QList<QUrl>{a, c}));
        QCOMPARE(cambi.count(), 5);
        // sharingItems wraps each URL in a QVariant, keeping the order.
        QCOMPARE(DropManager::sharingItems({a, c}), (QVariantList{QVariant(a), QVariant(c)}));
    }

    // A tray copy lives as long as its row: a new store lists the copies
    // the folder holds in the order they were listed, a removed or cleared
    // row takes its copy to the trash, and the user's files stay.
    void copiesLiveAsLongAsTheirRows()
    {
        const QString uno = scrivi(QStringLiteral("uno.txt"), "1");
        // A name that is not UTF-8 is taken too, under a name that is.
        const QByteArray strano = QFile::encodeName(sorgenti.path()) + "/bad\xff\xfename.txt";
        {
            // Written with POSIX calls because the name is raw bytes that a QString cannot carry.
            const int fd = ::open(strano.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0 && ::write(fd, "strano", 6) == 6);
            ::close(fd);
        }
        // QTemporaryDir cannot remove a name that is not UTF-8.
        const auto togli = qScopeGuard([&] { ::unlink(strano.constData()); });
        // Built from the raw bytes, percent-encoding all but the slashes, so the provider hands
        // over exactly that byte name.
        const QUrl urlStrano = QUrl::fromEncoded("file://" + strano.toPercentEncoding("/"));
        QStringList prima;
        {
            // Built in an inner scope so the second DropManager starts from what this one left
            // behind.
            DropManager m(invio);
            attendi(m, {fornitore({{Tipo::fileURL, QUrl::fromLocalFile(uno)}}),
                        fornitore({{Tipo::testo, QStringLiteral("due")}}),
                        fornitore({{Tipo::fileURL, urlStrano}}),
                        fornitore({{Tipo::url, QUrl(QStringLiteral("https://example.com"))}})});
            prima = relativi(m);
            // Each invalid byte becomes U+FFFD in the copy's name. The webloc sits directly in the
            // tray, and the other copies sit in UUID folders.
            QCOMPARE(prima, (QStringList{"U/uno.txt", "U/due.txt", QString::fromUtf8("U/bad\uFFFD\uFFFDname.txt"),
                                         "example.com.webloc"}));
            QCOMPARE(leggi(m.draggedFiles()[2].toLocalFile()), QByteArray("strano"));
        }
        DropManager m(invio);
        // QTRY_COMPARE allows the new store to fill its list after construction.
        QTRY_COMPARE(relativi(m), prima);

        const QString cestino = dati.filePath(QStringLiteral("Trash/files"));
        const QUrl primo = m.draggedFiles().first();
        m.remove(primo);
        // The whole UUID folder leaves the tray, and the trash holds it under the same folder name
        // with uno.txt inside.
        QTRY_VERIFY(!QFileInfo::exists(QFileInfo(primo.toLocalFile()).path()));
        QCOMPARE(leggi(cestino + QLatin1Char('/') + QFileInfo(primo.toLocalFile()).dir().dirName() + "/uno.txt"), "1");
        // A row for the user's own file never takes the file with it.
        m.addToTray(QUrl::fromLocalFile(uno));
        m.remove(QUrl::fromLocalFile(uno));
        // Clearing the list trashes the three remaining copies, so the trash ends with four
        // entries and the tray ends empty.
        m.setDraggedFiles({});
        QTRY_COMPARE(QDir(DropManager::trayFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(cestino).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 4);
        QCOMPARE(leggi(uno), QByteArray("1"));
        QVERIFY(::access(strano.constData(), R_OK) == 0);
        // Nothing is left to list after a restart.
        DropManager vuoto(invio);
        // Nothing signals an empty reload, so a short wait gives the new store time to list
        // anything it found.
        QTest::qWait(100);
        QVERIFY(vuoto.draggedFiles().isEmpty());
    }

    // What drops cut off by a kill left in the tray (a copy that never took
    // its name, a link never published) goes to the trash at the next start
    // under its own name, never listed; one still being written stays.
    void leftoversOfCutOffDropsGoToTheTrashAtStart()
    {
        const QDir tray(DropManager::trayFolder());
        // Three cut-off copy folders: one holds a file, one is empty, and one is held by the lock
        // below.
        QVERIFY(tray.mkpath(".parziale-0A1B2C3D-0000-0000-0000-000000000001"));
        QVERIFY(tray.mkpath(".parziale-0A1B2C3D-0000-0000-0000-000000000002"));
        QVERIFY(tray.mkpath(".parziale-0A1B2C3D-0000-0000-0000-000000000003"));
        // Names are relative to the tray; the third one reaches up beside the tray.
        for (const auto& [nome, testo] : {std::pair{".parziale-0A1B2C3D-0000-0000-0000-000000000001/Report.pdf", "%PDF"},
                                          {".salvataggio-Ab12Cd.example.com.webloc", "<plist/>"},
                                          {"../.salvataggio-Ef34Gh..ordine-vassoio", "X\n"},
                                          // A page export killed half way: its piece, and the name it held.
                                          {".doc-pagina-40.png.0123456789ab.parziale", "\x89PNG"},
                                          {"doc-pagina-40.png", ""},
                                          {".doc-pagina-41.png.0123456789ab.parziale", "\x89PNG"}}) {
            QFile f(tray.filePath(nome));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(testo) == qint64(qstrlen(testo)));
        }
        // Held as a writer holds it.
        const int presa = ::open(QFile::encodeName(tray.filePath(".parziale-0A1B2C3D-0000-0000-0000-000000000003")).constData(),
                                 O_RDONLY | O_DIRECTORY);
        QVERIFY(presa >= 0 && ::flock(presa, LOCK_EX) == 0);
        DropManager m(invio);
        const QStringList rimasti{".parziale-0A1B2C3D-0000-0000-0000-000000000003"};
        // Only the locked folder stays; every other leftover leaves, the empty page placeholder
        // included. Hidden is needed to list dot names.
        QTRY_COMPARE(tray.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), rimasti);
        ::close(presa);
        QVERIFY(!QFileInfo::exists(tray.filePath("../.salvataggio-Ef34Gh..ordine-vassoio")));
        const QDir cestino(dati.filePath(QStringLiteral("Trash/files")));
        // The trash holds leftovers under their own names, without the .parziale folder or the
        // .salvataggio- prefix.
        QCOMPARE(leggi(cestino.filePath("Report.pdf")), QByteArray("%PDF"));
        QCOMPARE(leggi(cestino.filePath("example.com.webloc")), QByteArray("<plist/>"));
        QVERIFY(m.draggedFiles().isEmpty());

        // A drop written while a start looks for leftovers is never taken for one.
        std::atomic<bool> fine = false;
        // ripulisciAvanzi loops on another thread while persistTesto writes 300 notes, and
        // std::atomic lets that loop see the stop flag. Any note lost to the cleanup shows up in
        // persi.
        std::thread avvio([&] {
            while (!fine)
                DropManager::ripulisciAvanzi(tray.path());
        });
        QStringList persi;
        for (int i = 0; i < 300; ++i)
            if (!PersistenzaVassoio::persistTesto(QStringLiteral("riga %1").arg(i), tray.path()))
                persi << QString::number(i);
        fine = true;
        avvio.join();
        QCOMPARE(persi, QStringList());
    }

    void aDropLandsEachItemInOrder()
    {
        const QString report = scrivi(QStringLiteral("Report.pdf"), "%PDF-1.7");
        scrivi(QStringLiteral("Cartella/dentro.txt"), "dentro");
        QVERIFY(::symlink("/etc/hostname", QFile::encodeName(sorgenti.filePath(QStringLiteral("Cartella/link"))).constData()) == 0);
        QImage img(3, 2, QImage::Format_ARGB32);
        img.fill(Qt::blue);
        QByteArray jpeg;
        {
            QBuffer b(&jpeg);
            b.open(QIODevice::WriteOnly);
            img.save(&b, "JPG");
        }
        // Points at a file that does not exist, so it adds no row.
        auto rotto = fornitore({{Tipo::fileURL, QUrl::fromLocalFile(sorgenti.filePath(QStringLiteral("manca.pdf")))}});
        auto doppio = fornitore({{Tipo::testo, QStringLiteral("una riga")}});
        // Answers twice, yet adds only one row.
        doppio->risposte = 2;
        // A file URL wins over text from the same provider. bytesURL hands the same URL as encoded
        // bytes, and that is read as a file URL too.
        auto fileConTesto = fornitore({{Tipo::fileURL, QUrl::fromLocalFile(report)}, {Tipo::testo, QStringLiteral("testo")}});
        auto bytesURL = fornitore({{Tipo::fileURL, QUrl::fromLocalFile(report).toEncoded()}});

        DropManager m(invio);
        attendi(m, {
                       fornitore({{Tipo::fileURL, QUrl::fromLocalFile(report)}}),
                       fornitore({{Tipo::fileURL, QUrl::fromLocalFile(sorgenti.filePath(QStringLiteral("Cartella")))}}),
                       rotto,
                       fornitore({{Tipo::url, QUrl(QStringLiteral("https://example.com/pagina"))}}),
                       fornitore({{Tipo::testo, QStringLiteral("  https://example.com/altro \n")}}),
                       fornitore({{Tipo::testo, QByteArray("Lista: cose/da\\fare\nlatte")}}),
                       fornitore({{Tipo::immagine, jpeg}}),
                       fornitore({{Tipo::url, QUrl(QStringLiteral("mailto:a@b.it"))}, {Tipo::testo, QStringLiteral("x")}}),
                       fornitore({{Tipo::testo, QByteArray("\xff\xfe non UTF-8")}}),
                       fornitore({{Tipo::immagine, QByteArray("non un'immagine")}}),
                       doppio,
                       fileConTesto,
                       bytesURL,
                   });
        // Thirteen providers give nine rows. The missing file, the mailto link, the text that is
        // not UTF-8 and the bytes that are not an image add none, and doppio's second answer adds
        // nothing. The trimmed text that is a web link becomes a second, suffixed webloc. The
        // note's first line names its file, with ":", "/" and "\" each turned into "-".
        QCOMPARE(relativi(m), (QStringList{
                                  QStringLiteral("U/Report.pdf"),
                                  QStringLiteral("U/Cartella"),
                                  QStringLiteral("example.com.webloc"),
                                  QStringLiteral("example.com-XXXX.webloc"),
                                  QStringLiteral("U/Lista- cose-da-fare.txt"),
                                  QStringLiteral("U_image.png"),
                                  QStringLiteral("U/una riga.txt"),
                                  QStringLiteral("U/Report.pdf"),
                                  QStringLiteral("U/Report.pdf"),
                              }));
        const QList<QUrl> f = m.draggedFiles();
        QCOMPARE(leggi(f[0].toLocalFile()), QByteArray("%PDF-1.7"));
        // Each copy of Report.pdf lives in its own UUID folder, so the three paths differ.
        QVERIFY(f[0] != f[7] && f[7] != f[8]);
        // The folder's symlink is copied as a link with the same target, not as the target's
        // content.
        QCOMPARE(QFile::symLinkTarget(f[1].toLocalFile() + QStringLiteral("/link")), QStringLiteral("/etc/hostname"));
        QVERIFY(leggi(f[2].toLocalFile()).contains("<string>https://example.com/pagina</string>"));
        QVERIFY(leggi(f[3].toLocalFile()).contains("<string>https://example.com/altro</string>"));
        // Only the file name is altered; the content keeps the note exactly.
        QCOMPARE(leggi(f[4].toLocalFile()), QByteArray("Lista: cose/da\\fare\nlatte"));
        QCOMPARE(QImage(f[5].toLocalFile()).size(), QSize(3, 2));
        // The JPEG is stored as PNG at the same pixel size.
        QVERIFY(leggi(f[5].toLocalFile()).startsWith("\x89PNG"));
    }

    void aRepresentationComesBeforeTextAndStaysInTheTray_data()
    {
        QTest::addColumn<QString>("suggerito");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("plain") << "Appunti" << "Appunti.rtf";
        // Only the last part of a suggested path is used, and the .rtf suffix of the delivered
        // file is added.
        QTest::newRow("parent") << "../../fuori" << "fuori.rtf";
        QTest::newRow("absolute") << "/etc/passwd" << "passwd.rtf";
        // Names that leave nothing usable fall back to the delivered file's own name.
        QTest::newRow("empty") << "" << "bozza.rtf";
        QTest::newRow("dot") << "." << "bozza.rtf";
        QTest::newRow("dot dot") << ".." << "bozza.rtf";
    }
    void aRepresentationComesBeforeTextAndStaysInTheTray()
    {
        QFETCH(QString, suggerito);
        QFETCH(QString, atteso);
        auto f = fornitore({{Tipo::testo, QStringLiteral("testo")}});
        f->tipi = {QStringLiteral("text/rtf")};
        f->nome = suggerito;
        f->rappresentazione = scrivi(QStringLiteral("bozza.rtf"), "{\\rtf1}");
        // Same type but no representation file, so the drop falls back to the text, saved as
        // ripiego.txt.
        auto fallita = fornitore({{Tipo::testo, QStringLiteral("ripiego")}});
        fallita->tipi = {QStringLiteral("text/rtf")};

        DropManager m(invio);
        attendi(m, {f, fallita});
        QCOMPARE(relativi(m), (QStringList{QStringLiteral("U/") + atteso, QStringLiteral("U/ripiego.txt")}));
        // Nothing was written beside the tray.
        QCOMPARE(QDir(QFileInfo(DropManager::trayFolder()).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Tray")});
    }

    void aQtDropBecomesProviders()
    {
        const QString a = scrivi(QStringLiteral("a.txt"), "a");
        const QString b = scrivi(QStringLiteral("b.txt"), "b");
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(a), QUrl(QStringLiteral("https://example.org/x")), QUrl::fromLocalFile(b)});
        file.setText(QStringLiteral("ignorato"));
        QMimeData testo;
        testo.setText(QStringLiteral("Spesa\nlatte"));
        QMimeData immagine;
        QImage img(2, 2, QImage::Format_RGB32);
        img.fill(Qt::green);
        immagine.setImageData(img);
        QMimeData documento;
        documento.setData(QStringLiteral("application/pdf"), "%PDF-1.4");
        QMimeData conNome;
        conNome.setData(QStringLiteral("application/vnd.oasis.opendocument.text"), "PK odt");
        conNome.setData(QStringLiteral("application/x-kde-suggestedfilename"), "../Verbale");
        QMimeData vuoto;
        // Empty mime data gives no providers.
        QVERIFY(fornitoriDaMime(vuoto).isEmpty());

        DropManager m(invio);
        DropManager::Fornitori tutti = fornitoriDaMime(file);
        // One provider for each URL; the text beside the URLs gives none.
        QCOMPARE(tutti.size(), 3);
        tutti << fornitoriDaMime(testo) << fornitoriDaMime(immagine) << fornitoriDaMime(documento)
              << fornitoriDaMime(conNome);
        attendi(m, tutti);
        // The image is saved as PNG. Raw data under a MIME type takes the extension that type
        // names, with the name "elemento" when none is suggested and the last part of the
        // suggested name otherwise.
        QCOMPARE(relativi(m), (QStringList{QStringLiteral("U/a.txt"), QStringLiteral("example.org.webloc"),
                                           QStringLiteral("U/b.txt"), QStringLiteral("U/Spesa.txt"),
                                           QStringLiteral("U_image.png"), QStringLiteral("U/elemento.pdf"),
                                           QStringLiteral("U/Verbale.odt")}));
        QCOMPARE(leggi(m.draggedFiles()[5].toLocalFile()), QByteArray("%PDF-1.4"));
        QCOMPARE(leggi(m.draggedFiles()[6].toLocalFile()), QByteArray("PK odt"));
    }

    // What a drag out hands over stands in for a tray file: a target that
    // deletes it leaves the tray's copy (a folder's too). It stays while
    // its row does and goes with the row, with a file deleted elsewhere
    // (which takes its row too, nothing to the trash), or at the next start
    // once its file is gone.
    void standInsLeaveTheTrayAsItWas()
    {
        scrivi(QStringLiteral("cartella/dentro.txt"), "d");
        QVERIFY(QFile::link(QStringLiteral("dentro.txt"), sorgenti.filePath(QStringLiteral("cartella/collegamento"))));
        DropManager m(invio);
        attendi(m, {fornitore({{Tipo::fileURL, QUrl::fromLocalFile(scrivi(QStringLiteral("foto.png"), "png"))}}),
                    fornitore({{Tipo::fileURL, QUrl::fromLocalFile(sorgenti.filePath(QStringLiteral("cartella")))}}),
                    fornitore({{Tipo::testo, QStringLiteral("nota")}})});
        QCOMPARE(m.draggedFiles().size(), 3);
        const QString foto = m.draggedFiles()[0].toLocalFile(), cartella = m.draggedFiles()[1].toLocalFile(),
                      nota = m.draggedFiles()[2].toLocalFile();
        const QString primo = Controfigure::per(m.draggedFiles()[0]).toLocalFile();
        const QString secondo = Controfigure::per(m.draggedFiles()[0]).toLocalFile();
        QVERIFY(primo != secondo && primo != foto);
        QCOMPARE(QFileInfo(secondo).fileName(), QStringLiteral("foto.png"));
        QVERIFY(QFile::remove(primo));
        QCOMPARE(leggi(foto), QByteArray("png"));
        QCOMPARE(leggi(secondo), QByteArray("png"));
        const QString fuori = Controfigure::per(m.draggedFiles()[1]).toLocalFile();
        QCOMPARE(leggi(fuori + QStringLiteral("/dentro.txt")), QByteArray("d"));
        QCOMPARE(QFile::symLinkTarget(fuori + QStringLiteral("/collegamento")), fuori + QStringLiteral("/dentro.txt"));
        QCOMPARE(Controfigure::originale(fuori + QStringLiteral("/dentro.txt")), cartella + QStringLiteral("/dentro.txt"));
        QVERIFY(QDir(fuori).removeRecursively());
        QCOMPARE(leggi(cartella + QStringLiteral("/dentro.txt")), QByteArray("d"));

        m.remove(m.draggedFiles()[0]);
        QTRY_VERIFY(!QFileInfo::exists(secondo));
        const QString diNota = Controfigure::per(m.draggedFiles()[1]).toLocalFile();
        QVERIFY(QFile::remove(nota));
        m.togliScomparsi();
        QTRY_COMPARE(m.draggedFiles().size(), 1);
        QVERIFY(!QFileInfo::exists(diNota) && !QFileInfo::exists(QFileInfo(nota).path()));
        QCOMPARE(QDir(dati.filePath(QStringLiteral("Trash/files"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
        const QString resta = Controfigure::per(m.draggedFiles()[0]).toLocalFile();
        QVERIFY(QDir(cartella).removeRecursively());
        DropManager dopo(invio);
        QTRY_VERIFY(!QFileInfo::exists(resta));
    }

    void sendingTakesOnlyFilesThatExist()
    {
        const QUrl a = QUrl::fromLocalFile(scrivi(QStringLiteral("s1.txt"), "1"));
        const QUrl manca = QUrl::fromLocalFile(sorgenti.filePath(QStringLiteral("manca.txt")));
        const QUrl b = QUrl::fromLocalFile(scrivi(QStringLiteral("s2.txt"), "2"));
        DropManager m(invio);
        invio.chiesti.clear();
        invio.inviati.clear();

        std::optional<bool> risposta;
        // With no existing file, the answer is false before the call returns, and the fake is
        // never asked.
        m.puoInviareConAirDrop({manca}, [&](bool r) { risposta = r; });
        QCOMPARE(risposta, std::optional<bool>(false));
        QVERIFY(invio.chiesti.isEmpty());
        // Missing files are dropped, and the rest keep their given order when the fake is asked.
        m.puoInviareConAirDrop({b, manca, a}, [&](bool r) { risposta = r; });
        QCOMPARE(risposta, std::optional<bool>(true));
        QCOMPARE(invio.chiesti, (QList<QStringList>{{b.toLocalFile(), a.toLocalFile()}}));

        // A send with no existing file sends nothing, while each other send goes through, even a
        // repeat.
        m.inviaConAirDrop({manca});
        m.inviaConAirDrop({a, manca, b});
        m.inviaConAirDrop({a, manca, b});
        QCOMPARE(invio.inviati, (QList<QStringList>{{a.toLocalFile(), b.toLocalFile()}, {a.toLocalFile(), b.toLocalFile()}}));
    }
};

// A QCoreApplication is enough, since the tests need an event loop but no windows.
QTEST_GUILESS_MAIN(TestDropManager)
#include "tst_DropManager.moc"
