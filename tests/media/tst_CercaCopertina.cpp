/*
 * Tests the cover-art fetcher and the accent colour taken from a cover. The pure helpers are
 * checked on their own: building the search address, deciding which addresses are allowed, and
 * reading the art address from a search reply. Fetches run against a loopback Server that returns
 * canned HTTP answers by path and logs every path asked for, so a test can show whether a request
 * was made. attendi turns the fetcher's trovata signal into an image. Local files are checked for
 * file type, size and owner.
 */
#include "CercaCopertina.h"
#include "ColoreCopertina.h"

#include <QBuffer>
#include <QHostAddress>
#include <QPainter>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Encodes an image as PNG bytes in memory, the way a server body or a file on disk would hold it.
QByteArray png(const QImage& img)
{
    QByteArray dati;
    QBuffer b(&dati);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return dati;
}

// A 16 by 16 image of one colour: the fetch tests check its size and one pixel, and the colour
// tests read a uniform picture.
QImage tinta(QColor c)
{
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

// A loopback HTTP server with canned answers by path; records the paths asked.
class Server : public QTcpServer {
public:
    QHash<QByteArray, QByteArray> risposte; // path → full HTTP response
    // Request paths in order of arrival, each the second space-separated word of the request line,
    // so GET /a.png HTTP/1.1 gives /a.png.
    QList<QByteArray> chieste;
    Server()
    {
        // Listens on a port the system picks, which base() reads back, so tests never clash over a
        // fixed port.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Reads whatever has arrived and answers at once, then closes; every canned
                    // answer says Connection: close, so each request has a connection of its own.
                    const QByteArray richiesta = s->readAll();
                    const QByteArray percorso = richiesta.split(' ').value(1);
                    chieste << percorso;
                    // Paths with no canned answer get an empty 404.
                    s->write(risposte.value(percorso, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
                    s->disconnectFromHost();
                });
        });
    }
    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(serverPort()); }
    void rispondi(const QByteArray& percorso, const QByteArray& tipo, const QByteArray& corpo)
    {
        // Builds a full 200 response with the exact body length, so the client knows where the
        // body ends.
        risposte.insert(percorso, "HTTP/1.1 200 OK\r\nContent-Type: " + tipo + "\r\nConnection: close\r\nContent-Length: "
                                      + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo);
    }
};

QImage attendi(CercaCopertina& c, const QString& chiave)
{
    QSignalSpy spy(&c, &CercaCopertina::trovata);
    // After five seconds with no signal a marker image is returned; it and the wrong-key marker
    // are both non-null, so an isNull check fails in either case.
    if (!spy.wait(5000))
        return QImage(1, 1, QImage::Format_Mono); // a marker that no answer came
    // Only the first emission is read: its first argument is the key and its second the image.
    if (spy.first().at(0).toString() != chiave)
        return QImage(2, 2, QImage::Format_Mono);
    return spy.first().at(1).value<QImage>();
}

} // namespace

class TestCercaCopertina : public QObject {
    Q_OBJECT

private slots:
    void searchTermIsEncoded()
    {
        // The term is the artist, then a space, then the title, with &, +, = and ? percent-encoded
        // so they stay inside it: A&B and C+D=E? give term=A%26B%20C%2BD%3DE%3F.
        const QUrl u = CercaCopertina::indirizzoRicerca(QUrl(QStringLiteral("https://musica.example")),
                                                        QStringLiteral("C+D=E?"), QStringLiteral("A&B"));
        QCOMPARE(u.toEncoded(), QByteArray("https://musica.example/search?term=A%26B%20C%2BD%3DE%3F&entity=song&limit=1"));
        // With neither title nor artist, no valid address is built.
        QVERIFY(!CercaCopertina::indirizzoRicerca(QUrl(QStringLiteral("https://musica.example")), {}, {}).isValid());
    }

    void onlyWebAddresses_data()
    {
        QTest::addColumn<QString>("indirizzo");
        QTest::addColumn<bool>("ammesso");
        QTest::newRow("https") << "https://a.example/x.png" << true;
        QTest::newRow("http") << "http://127.0.0.1:8/x.png" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false; // read as a file, never fetched
        QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
        QTest::newRow("ftp") << "ftp://a.example/x.png" << false;
        // A web scheme with no host is refused too.
        QTest::newRow("no host") << "http:///x.png" << false;
    }
    void onlyWebAddresses()
    {
        QFETCH(QString, indirizzo);
        QTEST(CercaCopertina::indirizzoAmmesso(QUrl(indirizzo)), "ammesso");
    }

    void searchReply_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("url");
        // A 100x100bb at the end of the address is swapped for 600x600bb to ask for a larger
        // picture; any other address is left unchanged.
        QTest::newRow("bigger size asked") << QByteArray("{\"results\":[{\"artworkUrl100\":\"https://a.example/x/100x100bb.jpg\"}]}")
                                           << "https://a.example/x/600x600bb.jpg";
        QTest::newRow("other address unchanged") << QByteArray("{\"results\":[{\"artworkUrl100\":\"https://a.example/x.jpg\"}]}")
                                                 << "https://a.example/x.jpg";
        // A reply gives no address unless it is an object whose results array has a first entry
        // with a string artworkUrl100.
        QTest::newRow("empty results") << QByteArray("{\"results\":[]}") << "";
        QTest::newRow("no address") << QByteArray("{\"results\":[{\"x\":1}]}") << "";
        QTest::newRow("address not a string") << QByteArray("{\"results\":[{\"artworkUrl100\":5}]}") << "";
        QTest::newRow("not json") << QByteArray("<html>") << "";
        QTest::newRow("array") << QByteArray("[1]") << "";
    }
    void searchReply()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, url);
        const auto r = CercaCopertina::indirizzoDaRisposta(json);
        QCOMPARE(r ? r->toString() : QString(), url);
    }

    void searchThenDownloadFromTheServer()
    {
        Server s;
        // The search path has to match what the fetcher sends for title Uno and artist Gruppo, and
        // the reply points back at this same server.
        s.rispondi("/search?term=Gruppo%20Uno&entity=song&limit=1", "application/json",
                   "{\"results\":[{\"artworkUrl100\":\"" + s.base() + "/art/100x100bb.png\"}]}");
        s.rispondi("/art/600x600bb.png", "image/png", png(tinta(Qt::red)));
        CercaCopertina c(QUrl(QString::fromLatin1(s.base())));
        c.cerca(QStringLiteral("k1"), QStringLiteral("Uno"), QStringLiteral("Gruppo"));
        const QImage img = attendi(c, QStringLiteral("k1"));
        QCOMPARE(img.size(), QSize(16, 16));
        QCOMPARE(img.pixelColor(3, 3), QColor(Qt::red));
        // The last request shows that the image came from the enlarged 600x600 address, not from
        // the 100x100 one in the reply.
        QCOMPARE(s.chieste.last(), QByteArray("/art/600x600bb.png"));
    }

    void failuresGiveNoImage_data()
    {
        QTest::addColumn<QByteArray>("percorso");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<QByteArray>("corpo");
        // With an empty type no answer is set, so the server replies 404.
        QTest::newRow("not found") << QByteArray("/altro") << QByteArray() << QByteArray();
        QTest::newRow("not an image") << QByteArray("/a.png") << QByteArray("image/png") << QByteArray("ciao");
        // A tiny file that claims 5000 by 5000 pixels.
        QImage enorme(5000, 5000, QImage::Format_Mono);
        // A one-bit blank image packs into a small PNG whose header still declares 25 million
        // pixels, so this row tests the pixel limit, not the download size.
        enorme.fill(0);
        QTest::newRow("too many pixels") << QByteArray("/a.png") << QByteArray("image/png") << png(enorme);
        // 9 << 20 is 9,437,184 bytes of filler, refused on size alone.
        QTest::newRow("too many bytes") << QByteArray("/a.png") << QByteArray("image/png") << QByteArray(9 << 20, 'x');
    }
    void failuresGiveNoImage()
    {
        QFETCH(QByteArray, percorso);
        QFETCH(QByteArray, tipo);
        QFETCH(QByteArray, corpo);
        Server s;
        if (!tipo.isEmpty())
            s.rispondi(percorso, tipo, corpo);
        CercaCopertina c(QUrl(QString::fromLatin1(s.base())));
        // Each row downloads /a.png directly, with no search first.
        c.scarica(QStringLiteral("k"), QUrl(QString::fromLatin1(s.base() + "/a.png")));
        const QImage img = attendi(c, QStringLiteral("k"));
        QVERIFY(img.isNull());
    }

    void refusesOtherSchemesWithoutAsking()
    {
        Server s;
        CercaCopertina c(QUrl(QString::fromLatin1(s.base())));
        // Neither scheme is fetched, yet each key still gets an answer with a null image, and the
        // server log stays empty.
        c.scarica(QStringLiteral("k"), QUrl(QStringLiteral("ftp://127.0.0.1/a.png")));
        QVERIFY(attendi(c, QStringLiteral("k")).isNull());
        c.scarica(QStringLiteral("k2"), QUrl(QStringLiteral("file://altro.example/a.png")));
        QVERIFY(attendi(c, QStringLiteral("k2")).isNull());
        QVERIFY(s.chieste.isEmpty());
    }

    // Local players' art: the user's own regular picture is shown; a pipe
    // (which must not hold the worker), a folder, a file too large or
    // another user's file are not.
    void localArtworkOnlyFromTheUsersOwnFile()
    {
        QTemporaryDir d;
        // Port 9 on loopback: reading local files must never need the network.
        CercaCopertina c(QUrl(QStringLiteral("http://127.0.0.1:9")));
        const auto prova = [&](const QString& nome) {
            c.scarica(nome, QUrl::fromLocalFile(d.filePath(nome)));
            return attendi(c, nome);
        };
        const auto scrivi = [&](const QString& nome, const QByteArray& dati) {
            QFile f(d.filePath(nome));
            return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
        };
        QVERIFY(scrivi(QStringLiteral("copertina.png"), png(tinta(Qt::blue))));
        const QImage img = prova(QStringLiteral("copertina.png"));
        QCOMPARE(img.size(), QSize(16, 16));
        QCOMPARE(img.pixelColor(2, 2), QColor(Qt::blue));

        // A plain read of a named pipe would block until a writer came; the fetch must still
        // answer, with no image.
        QVERIFY(::mkfifo(QFile::encodeName(d.filePath(QStringLiteral("tubo"))).constData(), 0600) == 0);
        QVERIFY(prova(QStringLiteral("tubo")).isNull());
        // An empty name makes the path the temporary folder itself.
        QVERIFY(prova(QString()).isNull()); // the folder itself
        // A valid PNG padded past 9 MiB still decodes, so only a size limit can refuse it.
        QVERIFY(scrivi(QStringLiteral("grande.png"), png(tinta(Qt::blue)) + QByteArray(9 << 20, '\0')));
        QVERIFY(prova(QStringLiteral("grande.png")).isNull());
        // Changing a file's owner needs root, so this case runs only as root.
        if (::geteuid() == 0) {
            QVERIFY(scrivi(QStringLiteral("altrui.png"), png(tinta(Qt::blue))));
            // Gives the file to an owner other than the running user.
            QVERIFY(::chown(QFile::encodeName(d.filePath(QStringLiteral("altrui.png"))).constData(), 65534, 65534) == 0);
            QVERIFY(prova(QStringLiteral("altrui.png")).isNull());
        }
    }

    void accentColour_data()
    {
        QTest::addColumn<QImage>("immagine");
        QTest::addColumn<double>("tono");
        QTest::addColumn<double>("saturazione");
        QTest::addColumn<double>("luminosita");
        // Black gives a value of 0.42 rather than 0, a lower bound on brightness.
        QTest::newRow("black") << tinta(Qt::black) << 0.0 << 0.0 << 0.42;
        // Fully transparent pixels are read as black.
        QTest::newRow("transparent reads as black") << tinta(Qt::transparent) << 0.0 << 0.0 << 0.42;
        // Pure red has its saturation brought down from 1 to 0.9 and its value from 1 to 0.72.
        QTest::newRow("pure red") << tinta(Qt::red) << 0.0 << 0.9 << 0.72;
        // A low saturation of 0.2 is raised to 0.5, with hue and value kept.
        QTest::newRow("saturation 0.2 is raised") << tinta(QColor::fromHsvF(0.6f, 0.2f, 0.6f)) << 0.6 << 0.5 << 0.6;
        // At 0.05 the colour is left as it is, saturation included.
        QTest::newRow("saturation 0.05 stays") << tinta(QColor::fromHsvF(0.3f, 0.05f, 0.6f)) << 0.3 << 0.05 << 0.6;
        QTest::newRow("bright white is dimmed") << tinta(Qt::white) << 0.0 << 0.0 << 0.72;
    }
    void accentColour()
    {
        QFETCH(QImage, immagine);
        QFETCH(double, tono);
        QFETCH(double, saturazione);
        QFETCH(double, luminosita);
        const auto c = coloreDaCopertina(immagine);
        QVERIFY(c);
        QCOMPARE(c->alphaF(), 1.0f);
        // Grey colours report a hue of -1, so max clamps it to 0 before the comparison.
        QVERIFY2(std::abs(std::max(0.0f, c->hsvHueF()) - tono) < 0.01, qPrintable(QString::number(c->hsvHueF())));
        QVERIFY2(std::abs(c->hsvSaturationF() - saturazione) < 0.01, qPrintable(QString::number(c->hsvSaturationF())));
        QVERIFY2(std::abs(c->valueF() - luminosita) < 0.01, qPrintable(QString::number(c->valueF())));
    }

    // A null image yields no colour at all, not a default one.
    void noImageNoColour() { QVERIFY(!coloreDaCopertina(QImage())); }
};

QTEST_MAIN(TestCercaCopertina)
#include "tst_CercaCopertina.moc"
