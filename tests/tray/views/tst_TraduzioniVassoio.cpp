/*
 * Loads English and Spanish through Traduzioni and checks that every text key comes back
 * non-empty. Where a wording is given it must match exactly, and %1 and %n must appear in the
 * translation just when the Italian key has them. A data function supplies the rows, so each
 * language and key pair runs and reports as a case of its own.
 */
#include "Traduzioni.h"

#include <QCoreApplication>
#include <QTest>

// Every text of the tray tab has an English and a Spanish form.
class TestTraduzioniVassoio : public QObject {
    Q_OBJECT
private slots:
    // Named rows pin exact wordings; the generated rows leave atteso empty and only demand some
    // translation.
    void everyTextIsTranslated_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("en chip") << "en" << "%n selezionati" << "%n selected";
        QTest::newRow("es chip") << "es" << "%n selezionati" << "%n seleccionados";
        QTest::newRow("en empty") << "en" << "Trascina qui file, link o immagini" << "Drag files, links or images here";
        QTest::newRow("es empty") << "es" << "Trascina qui file, link o immagini"
                                  << "Arrastra aquí archivos, enlaces o imágenes";
        QTest::newRow("en text") << "en" << "Testo" << "Text";
        QTest::newRow("en window") << "en" << "Finestra" << "Window";
        QTest::newRow("es window") << "es" << "Finestra" << "Ventana";
        QTest::newRow("es text") << "es" << "Testo" << "Texto";
        QTest::newRow("en halve") << "en" << "Dimezza %n immagini" << "Halve %n images";
        QTest::newRow("es merged") << "es" << "PDF uniti" << "PDF unidos";
        // Every key is added for both languages under the row name "language key", so some pairs
        // also covered by a named row run twice.
        for (const char* lingua : {"en", "es"})
            for (const char* chiave :
                 {"Annulla la selezione", "Deseleziona", "Invia con AirDrop",
                  "Invia i %n elementi selezionati con AirDrop", "Invia tutto il vassoio con AirDrop", "SMART TRAY",
                  "Seleziona", "Svuota il vassoio", "SCREENSHOT", "Intero", "Area", "Finestra", "Converti",
                  "Trasforma i %n elementi selezionati", "Trasforma i file del vassoio", "Archivio", "Immagini",
                  "Documenti", "Comprimi %n file in ZIP", "Converti %n immagini in JPEG", "Converti %n immagini in PNG",
                  "Dimezza %n immagini", "Riunisci %n immagini in un PDF", "Estrai il testo da %n immagini",
                  "Unisci %n PDF in un documento", "Estrai il testo in Word", "Esporta le pagine come immagini",
                  "Converti %n documenti in PDF", "Immagine convertita", "%n immagini convertite", "PDF creato",
                  "Testo estratto e copiato", "PDF uniti", "Testo estratto in Word", "%n documenti estratti",
                  "%n pagine esportate", "Documento convertito", "%n documenti convertiti", "Archivio creato"})
                QTest::addRow("%s %s", lingua, chiave) << lingua << chiave << QString();
    }
    void everyTextIsTranslated()
    {
        QFETCH(QString, lingua);
        QFETCH(QString, chiave);
        QFETCH(QString, atteso);
        Traduzioni t;
        // Fails at once if the language cannot be loaded.
        QVERIFY(t.carica(lingua));
        // The key goes in as UTF-8, so accented Italian keys keep their bytes.
        const QString tradotto = t.translate("Halvora", chiave.toUtf8().constData());
        // The failure message names the key that came back empty.
        QVERIFY2(!tradotto.isEmpty(), qPrintable(chiave));
        if (!atteso.isEmpty())
            QCOMPARE(tradotto, atteso);
        // Placeholders must survive: if "%n selezionati" came back without %n, the count would
        // never be filled in.
        QCOMPARE(tradotto.contains(QLatin1String("%1")), chiave.contains(QLatin1String("%1")));
        QCOMPARE(tradotto.contains(QLatin1String("%n")), chiave.contains(QLatin1String("%n")));
    }
};

// No widgets are used, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestTraduzioniVassoio)
#include "tst_TraduzioniVassoio.moc"
