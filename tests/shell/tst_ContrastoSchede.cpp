#include "schede/AttivitaCardView.h"
#include "Colori.h"
#include "FakeAudio.h"
#include "FakeClock.h"
#include "FornitoreIA.h"
#include "PromemoriaCardView.h"
#include "RegistrazioneCardView.h"
#include "SchedaChiusa.h"
#include "TestOutput.h"
#include "VoiceManager.h"

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

// The texts of the closed notch's cards, measured on their pictures over a
// white window and over a busy one: each line of text reads at 4.5:1 or
// more against the card beneath it, at every phase of what pulses.
namespace {

constexpr int kScala = 4; // full-coverage pixels even in the stems of 8-point text
constexpr int kFetta = 6 * kScala;

// The widget drawn over `fondo`, at the test's scale.
QImage sopra(QWidget& w, const QImage& fondo)
{
    QImage img = fondo.scaled(w.size() * kScala).convertToFormat(QImage::Format_ARGB32);
    QPainter p(&img);
    const QImage scheda = w.grab().toImage();
    p.drawImage(QRect(QPoint(0, 0), img.size()), scheda);
    return img;
}

QRgb quantizzato(QRgb c) { return qRgb(qRed(c) & 0xf0, qGreen(c) & 0xf0, qBlue(c) & 0xf0); }

// The most common colour of a part of a picture.
QColor fondoDi(const QImage& img, const QRect& r)
{
    QHash<QRgb, int> conta;
    QHash<QRgb, QRgb> esempio;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            ++conta[quantizzato(c)];
            esempio.insert(quantizzato(c), c);
        }
    QRgb migliore = 0;
    int n = -1;
    for (auto it = conta.cbegin(); it != conta.cend(); ++it)
        if (it.value() > n)
            n = it.value(), migliore = it.key();
    return QColor(esempio.value(migliore));
}

// Each line of text in `zona` (logical pixels) and its least contrast. The
// zone is cut in slices 6 points wide, each with its own background (its
// most common colour), so that a gradient beneath counts as no text; a row
// holds text where a pixel stands out of its slice's background by more
// than 1.6:1. In each slice of a line the text is the colour furthest from
// the background.
QList<double> righeDiTesto(const QImage& img, const QRectF& zona)
{
    const QRect z = QRectF(zona.topLeft() * kScala, zona.size() * kScala).toAlignedRect() & img.rect();
    QList<QRect> fette;
    QList<QColor> fondi;
    for (int x = z.left(); x <= z.right(); x += kFetta) {
        fette << (QRect(x, z.top(), kFetta, z.height()) & z);
        fondi << fondoDi(img, fette.last());
    }
    auto conTesto = [&](int y) {
        for (int i = 0; i < fette.size(); ++i)
            for (int x = fette[i].left(); x <= fette[i].right(); ++x)
                if (AspettoScheda::contrasto(img.pixelColor(x, y), fondi[i]) > 1.6)
                    return true;
        return false;
    };
    QList<double> righe;
    int inizio = -1;
    auto chiudi = [&](int fine) {
        if (inizio < 0)
            return;
        double minimo = 21;
        for (const QRect& colonna : std::as_const(fette)) {
            const QRect fetta(colonna.left(), inizio, colonna.width(), fine - inizio);
            const QColor f = fondoDi(img, fetta);
            double massimo = 1;
            int inchiostro = 0;
            for (int y = fetta.top(); y <= fetta.bottom(); ++y)
                for (int x = fetta.left(); x <= fetta.right(); ++x) {
                    const double c = AspettoScheda::contrasto(img.pixelColor(x, y), f);
                    massimo = std::max(massimo, c);
                    inchiostro += c > 1.6;
                }
            if (inchiostro >= 4 * kScala * kScala)
                minimo = std::min(minimo, massimo);
        }
        righe << minimo;
        inizio = -1;
    };
    for (int y = z.top(); y <= z.bottom(); ++y) {
        const bool testo = conTesto(y);
        if (testo && inizio < 0)
            inizio = y;
        else if (!testo)
            chiudi(y);
    }
    chiudi(z.bottom() + 1);
    return righe;
}

struct Sfondo {
    const char* nome;
    QImage immagine;
};
QList<Sfondo> sfondi()
{
    QImage bianco(400, 200, QImage::Format_ARGB32);
    bianco.fill(Qt::white);
    return {{"white", bianco}, {"busy", sfondoMovimentato({400, 200})}};
}

// Fails the test, naming the text, when a line of it reads below 4.5:1 or
// the zone does not hold the lines it should.
void verificaRighe(const QImage& img, const QRectF& zona, int attese, const QString& cosa)
{
    const QList<double> righe = righeDiTesto(img, zona);
    QVERIFY2(righe.size() == attese,
             qPrintable(QStringLiteral("%1: %2 lines of text seen, %3 expected").arg(cosa).arg(righe.size()).arg(attese)));
    for (double c : righe)
        QVERIFY2(c >= 4.5, qPrintable(QStringLiteral("%1 reads at %2:1").arg(cosa).arg(c, 0, 'f', 2)));
}

// A button's label, inside its capsule's straight part.
QRectF etichetta(const QWidget& b) { return QRectF(b.geometry()).adjusted(b.height() / 2.0, 2, -b.height() / 2.0, -2); }

} // namespace

class TestContrastoSchede : public QObject {
    Q_OBJECT

private slots:
    // The material stands between the text and whatever window lies
    // behind, blurred or not: over white, the worst of them, the faintest
    // text of the panel keeps 4.5:1.
    void materialKeepsTheFaintestTextLegible()
    {
        for (bool sfocata : {false, true}) {
            AspettoScheda::setSfocaturaDietro(sfocata);
            const QColor fondo = AspettoScheda::composto(AspettoScheda::materiale(), Qt::white);
            const double c = AspettoScheda::contrasto(AspettoScheda::composto(AspettoScheda::terziario(), fondo), fondo);
            QVERIFY2(c >= 4.5, qPrintable(QStringLiteral("blurred %1: %2:1").arg(sfocata).arg(c)));
        }
        AspettoScheda::setSfocaturaDietro(false);
    }

    void dueReminderCard()
    {
        FakeClock clock;
        PromemoriaCardView card(Promemoria{QStringLiteral("r"), QStringLiteral("Ritirare il pacco"), std::nullopt, false},
                                {}, {}, clock);
        card.show();
        const QRectF c = card.rettangoloScheda();
        const QRectF testi(c.left() + 48, c.top() + 4, card.pulsanteDopo()->x() - 4 - (c.left() + 48), c.height() - 8);
        for (const Sfondo& s : sfondi())
            for (int fase = 0; fase < 4; ++fase) {
                clock.advance(0.2); // the pulse's leg lasts π/4 s
                const QImage img = sopra(card, s.immagine);
                if (fase == 0)
                    salvaImmagine(img, QStringLiteral("contrasto-promemoria-%1").arg(s.nome));
                const QString dove = QStringLiteral(" over %1, phase %2").arg(s.nome).arg(fase);
                verificaRighe(img, testi, 2, QStringLiteral("title and caption") + dove);
                verificaRighe(img, etichetta(*card.pulsanteDopo()), 1, QStringLiteral("\"Dopo\"") + dove);
                verificaRighe(img, etichetta(*card.pulsanteFatto()), 1, QStringLiteral("\"Fatto\"") + dove);
            }
    }

    void recordingCard()
    {
        QTemporaryDir dir;
        FakeBackendAudio audio;
        FakeClock clock;
        VoiceManager manager(audio, clock, dir.filePath(QStringLiteral("Documents")));
        RegistrazioneCardView card(manager, clock);
        manager.startRecording();
        QTRY_VERIFY(manager.isRecording());
        card.show();
        const QRectF c = card.rettangoloScheda();
        const QRectF testi(c.left() + 34, c.top() + 4, card.pulsanteStop()->x() - 4 - (c.left() + 34), c.height() - 8);
        for (const Sfondo& s : sfondi())
            for (int fase = 0; fase < 4; ++fase) {
                clock.advance(0.25);
                const QImage img = sopra(card, s.immagine);
                if (fase == 0)
                    salvaImmagine(img, QStringLiteral("contrasto-registrazione-%1").arg(s.nome));
                verificaRighe(img, testi, 2, QStringLiteral("title and timer over %1, phase %2").arg(s.nome).arg(fase));
            }
    }

    // A notice in each tint the system gives one, its symbol on the tinted
    // square as well as its title and detail.
    void notices_data()
    {
        QTest::addColumn<QColor>("tinta");
        QTest::addColumn<QString>("simbolo");
        QTest::newRow("ChatGPT finished") << Colori::grigio() << "checkmark.circle.fill";
        QTest::newRow("Claude waiting") << coloreClaude() << "hand.raised.fill";
        QTest::newRow("file received") << Colori::verde() << "arrow.down.circle.fill";
        QTest::newRow("not saved") << Colori::arancione() << "exclamationmark.triangle.fill";
        QTest::newRow("screenshot") << Colori::blu() << "camera.viewfinder";
        QTest::newRow("pomodoro") << Colori::viola() << "timer";
    }
    void notices()
    {
        QFETCH(QColor, tinta);
        QFETCH(QString, simbolo);
        AttivitaNotch a;
        a.simbolo = simbolo;
        a.titolo = QStringLiteral("ChatGPT ha finito");
        a.dettaglio = QStringLiteral("Nel terminale");
        a.tinta = tinta;
        AttivitaCardView card(a);
        const QRectF c = card.rettangoloScheda();
        const QRectF icona(c.left() + 14, c.center().y() - 11, 22, 22);
        const QRectF testi(c.left() + 48, c.top() + 4, c.width() - 58, c.height() - 8);
        for (const Sfondo& s : sfondi()) {
            const QImage img = sopra(card, s.immagine);
            salvaImmagine(img, QStringLiteral("contrasto-avviso-%1-%2").arg(QTest::currentDataTag(), s.nome).replace(' ', '-'));
            verificaRighe(img, icona, 1, QStringLiteral("symbol over ") + s.nome);
            verificaRighe(img, testi, 2, QStringLiteral("title and detail over ") + s.nome);
        }
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kScala));
    QApplication app(argc, argv);
    TestContrastoSchede t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_ContrastoSchede.moc"
