#include "finestra/Disegno.h"
#include "finestra/FormaTacca.h"
#include "schede/ImmaginiTacca.h"
#include "TestOutput.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

// The notch shape drawn from kept pictures looks like the shape drawn
// straight: pixel for pixel at rest, and while it moves apart from the rim's
// faint gradient, which the pieces take from a shape of another size.
class TestImmaginiTacca : public QObject {
    Q_OBJECT

    static QImage tela(double dpr)
    {
        QImage img(QSize(800, 620) * dpr, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        return img;
    }

private slots:
    void theShapeLooksAsDrawnStraight_data()
    {
        QTest::addColumn<QRectF>("forma");
        QTest::addColumn<QRectF>("comeDritta"); // where it lands, drawn straight
        QTest::addColumn<double>("dpr");
        QTest::addColumn<bool>("inMoto");
        QTest::addColumn<int>("scartoAmmesso");
        QTest::newRow("tray at rest") << QRectF(170, 0, 460, 390) << QRectF(170, 0, 460, 390) << 1.0 << false << 0;
        // Moving, the rim's gradient is the picture's: its bright end runs a
        // little further or shorter than on the shape drawn straight.
        QTest::newRow("tray moving") << QRectF(170, 0, 460, 390) << QRectF(170, 0, 460, 390) << 1.0 << true << 6;
        QTest::newRow("tall, moving") << QRectF(200, 0, 400, 550) << QRectF(200, 0, 400, 550) << 1.0 << true << 6;
        // Moving, it lands on whole pixels.
        QTest::newRow("between pixels, moving") << QRectF(241.2, 0, 317.6, 201.3) << QRectF(241, 0, 318, 201) << 1.0 << true << 8;
        // Low and wide, the shape's own gradient fades much sooner along the top.
        QTest::newRow("low, moving") << QRectF(290, 0, 220, 66) << QRectF(290, 0, 220, 66) << 1.0 << true << 24;
        QTest::newRow("too low to be laid together") << QRectF(311.5, 0, 177, 40.5) << QRectF(311.5, 0, 177, 40.5) << 1.0 << true << 0;
        QTest::newRow("twice as dense, moving") << QRectF(170, 0, 460, 390) << QRectF(170, 0, 460, 390) << 2.0 << true << 8;
        // The rim's gradient, worked out from other coordinates, may round a level apart.
        QTest::newRow("twice as dense, at rest") << QRectF(170, 0, 460, 390) << QRectF(170, 0, 460, 390) << 2.0 << false << 1;
    }

    void theShapeLooksAsDrawnStraight()
    {
        QFETCH(QRectF, forma);
        QFETCH(QRectF, comeDritta);
        QFETCH(double, dpr);
        QFETCH(bool, inMoto);
        QFETCH(int, scartoAmmesso);
        QImage dritta = tela(dpr);
        {
            QPainter p(&dritta);
            FormaTacca::disegna(p, comeDritta, comeDritta.height(), false);
        }
        ImmaginiTacca immagini;
        QSignalSpy pronte(&immagini, &ImmaginiTacca::pronta);
        immagini.preparaRiferimento(QSizeF(460, 550) * 1.1, dpr);
        // Moving, it is laid together; at rest, shown from its own picture.
        if (!inMoto)
            immagini.prepara(forma, dpr);
        QTRY_COMPARE_WITH_TIMEOUT(pronte.count(), inMoto ? 1 : 2, 10000);
        // Twice: the first frame may have made what the second shows.
        for (int volta = 0; volta < 2; ++volta) {
            QImage kept = tela(dpr);
            {
                QPainter p(&kept);
                immagini.disegna(p, forma, forma.height(), false, inMoto);
            }
            QVERIFY2(scartoMassimo(kept, dritta) <= scartoAmmesso, qPrintable(QString::number(scartoMassimo(kept, dritta))));
        }
    }

    // Over white, the shadow fades from the shape's edge outwards, below its
    // middle and out of its rounded corner alike: no flat band hanging
    // under it, no edge where it stops.
    void theShadowFadesOutwards()
    {
        QImage bianco(800, 620, QImage::Format_ARGB32_Premultiplied);
        bianco.fill(Qt::white);
        {
            QPainter p(&bianco);
            FormaTacca::disegna(p, QRectF(170, 0, 460, 390), 390, false);
        }
        auto tratto = [&](QPoint da, QPoint passo) {
            QList<int> livelli;
            for (int i = 0; i < 13; ++i)
                livelli << qGray(bianco.pixel(da + passo * i));
            return livelli;
        };
        const QPoint angolo(170 + 7, 390 - 7); // just outside the corner's curve
        for (const QList<int>& l : {tratto({400, 391}, {0, 2}), tratto(angolo + QPoint(-1, 1), {-1, 1})}) {
            for (int i = 1; i < l.size(); ++i)
                QVERIFY2(l[i] > l[i - 1] || l[i] == 255, qPrintable(QDebug::toString(l)));
            QVERIFY2(l.first() < 235, qPrintable(QDebug::toString(l)));
        }
    }

    void aShapeAtRestNotAskedForIsMadeThere()
    {
        const QRectF forma(170, 0, 430, 480);
        QImage dritta = tela(1);
        {
            QPainter p(&dritta);
            FormaTacca::disegna(p, forma, forma.height(), false);
        }
        ImmaginiTacca immagini;
        QImage kept = tela(1);
        {
            QPainter p(&kept);
            immagini.disegna(p, forma, forma.height(), false, false);
        }
        QCOMPARE(scartoMassimo(kept, dritta), 0);
    }

    // The kept pictures of the notch are made on a worker while the GUI
    // thread draws the cards' shadows and the shapes it has no picture of:
    // each thread gets the shadow of its own shape, every time.
    void shadowsAreDrawnOnTwoThreadsAtOnce()
    {
        auto disegna = [](int larghezza) {
            QImage img(260, 110, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            Disegno::ombra(p, Disegno::rettangoloContinuo(QRectF(30, 10, larghezza, 50), 12), QColor(0, 0, 0, 46), 26, {0, 12});
            return img;
        };
        // More shapes than are kept, so that every drawing blurs anew.
        QMap<int, QImage> attese;
        for (int l = 120; l <= 200; l += 8)
            attese[l] = disegna(l);
        std::atomic<int> sbagliate{0};
        auto giri = [&](int da) {
            for (int i = 0; i < 3000; ++i) {
                const int l = 120 + 8 * ((da + i) % attese.size());
                if (disegna(l) != attese[l])
                    ++sbagliate;
            }
        };
        std::unique_ptr<QThread> altro(QThread::create(giri, 5));
        altro->start();
        giri(0);
        QVERIFY(altro->wait(60000));
        QCOMPARE(sbagliate.load(), 0);
    }
};

QTEST_MAIN(TestImmaginiTacca)
#include "tst_ImmaginiTacca.moc"
