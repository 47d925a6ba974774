/*
 * Checks the notices Reazioni builds from other features' events: a freed usage limit, a failed
 * save, set-aside settings, a downloaded file, a conversion and a screenshot. Each notice is
 * checked by its title, detail, symbol, tint and picture, in Italian and in the English and
 * Spanish translations. Each translated case installs its language, builds the notice and
 * reinstalls Italian before comparing, so a failed comparison still leaves the next case in
 * Italian. leggiAnteprima is checked on a large image, a small one, a text file with an image name
 * and a missing file, all written into the class's temporary folder.
 */
#include "schede/AttivitaCardView.h"
#include "Colori.h"
#include "radice/Reazioni.h"
#include "TestOutput.h"
#include "Traduzioni.h"

#include "SalvataggioSicuro.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The notices other features' events become.
class TestReazioni : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void aFreedLimitNamesTheProviderAndTheWindow_data()
    {
        QTest::addColumn<FornitoreIA>("fornitore");
        QTest::addColumn<bool>("settimanale");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("dettaglio");
        QTest::addColumn<QColor>("tinta");
        // The non-weekly row expects the five-hour wording and the weekly row the seven-day
        // wording, and each provider has its own tint.
        QTest::newRow("claude, five hours") << FornitoreIA::claude << false << "Claude è tornato"
                                            << "Limite di 5 ore azzerato" << coloreClaude();
        QTest::newRow("codex, seven days") << FornitoreIA::codex << true << "ChatGPT è tornato"
                                           << "Limite di 7 giorni azzerato" << Colori::grigio();
    }
    void aFreedLimitNamesTheProviderAndTheWindow()
    {
        QFETCH(FornitoreIA, fornitore);
        QFETCH(bool, settimanale);
        QFETCH(QString, titolo);
        QFETCH(QString, dettaglio);
        QFETCH(QColor, tinta);
        const AttivitaNotch a = Reazioni::avvisoLimiteAzzerato({fornitore, settimanale});
        QCOMPARE(a.titolo, titolo);
        QCOMPARE(a.dettaglio, dettaglio);
        QCOMPARE(a.tinta, tinta);
        QCOMPARE(a.simbolo, QStringLiteral("checkmark.circle.fill"));
        // A picture is expected exactly when iconaFornitore has an icon for the provider, so the
        // check holds whichever providers have one.
        QCOMPARE(a.anteprima.has_value(), iconaFornitore(fornitore).has_value());
    }

    void textsInEnglishAndSpanish_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("dettaglio");
        QTest::newRow("en") << "en" << "Claude is back" << "7-day limit reset";
        QTest::newRow("es") << "es" << "Claude ha vuelto" << "Límite de 7 días restablecido";
    }
    void textsInEnglishAndSpanish()
    {
        QFETCH(QString, lingua);
        QFETCH(QString, titolo);
        QFETCH(QString, dettaglio);
        Traduzioni::installa(lingua);
        const AttivitaNotch a = Reazioni::avvisoLimiteAzzerato({FornitoreIA::claude, true});
        // Italian is restored before any comparison, because a failing QCOMPARE returns from the
        // slot and would otherwise leave later cases in another language.
        Traduzioni::installa(QStringLiteral("it"));
        QCOMPARE(a.titolo, titolo);
        QCOMPARE(a.dettaglio, dettaglio);
    }

    // What could not be saved says what and why, in the interface's language.
    void whatCouldNotBeSavedSaysWhy_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<int>("quale");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("dettaglio");
        // quale picks the notice. A positive count means that many files were not added, with the
        // singular wording for 1 and the plural for 3. Zero means one setting was not saved. A
        // negative value means the settings were set aside, and the detail is the last component
        // of the set-aside path.
        QTest::newRow("one file") << "it" << 1 << "File non aggiunto" << "Spazio su disco esaurito.";
        QTest::newRow("files, en") << "en" << 3 << "3 files not added" << "The disk is full.";
        QTest::newRow("setting, es") << "es" << 0 << "Ajuste no guardado" << "El disco está lleno.";
        QTest::newRow("set aside") << "it" << -1 << "Impostazioni illeggibili" << "Halvora.ini.illeggibile";
    }
    void whatCouldNotBeSavedSaysWhy()
    {
        QFETCH(QString, lingua);
        QFETCH(int, quale);
        QFETCH(QString, titolo);
        QFETCH(QString, dettaglio);
        Traduzioni::installa(lingua);
        // The reason is the full-disk text in the language just installed, so it is translated
        // along with the title.
        const QString pieno = SalvataggioSicuro::Errore{ENOSPC}.testo();
        const AttivitaNotch a = quale > 0   ? Reazioni::avvisoRilascioNonRiuscito(quale, pieno)
                                : quale == 0 ? Reazioni::avvisoImpostazioneNonSalvata(pieno)
                                             : Reazioni::avvisoImpostazioniMesseDaParte("/x/Halvora/Halvora.ini.illeggibile");
        Traduzioni::installa(QStringLiteral("it"));
        QCOMPARE(a.titolo, titolo);
        QCOMPARE(a.dettaglio, dettaglio);
        QCOMPARE(a.simbolo, QStringLiteral("exclamationmark.triangle.fill"));
        QCOMPARE(a.tinta, Colori::arancione());
        // Each variant is also rendered as a card and saved under its data tag.
        AttivitaCardView vista(a);
        salvaRender(vista, QStringLiteral("avviso-non-salvato-") + QTest::currentDataTag());
    }

    void aDownloadIsAnnouncedOnlyWhenSwitchedOnAndPresent()
    {
        const QUrl file = QUrl::fromLocalFile(dir.filePath(QStringLiteral("relazione finale.pdf")));
        // No notice is given when the setting is off or when there is no file; when both are
        // present, the detail is the file name with its space kept.
        QVERIFY(!Reazioni::avvisoFileScaricato(file, false));
        QVERIFY(!Reazioni::avvisoFileScaricato(std::nullopt, true));
        const auto a = Reazioni::avvisoFileScaricato(file, true);
        QVERIFY(a);
        QCOMPARE(a->titolo, QStringLiteral("File ricevuto"));
        QCOMPARE(a->dettaglio, QStringLiteral("relazione finale.pdf"));
        QCOMPARE(a->simbolo, QStringLiteral("arrow.down.circle.fill"));
        QCOMPARE(a->tinta, Colori::blu());
        QVERIFY(a->anteprima && !a->anteprima->isNull()); // the file type's icon
        // Each call makes a fresh id, even for the same file.
        QVERIFY(a->id != Reazioni::avvisoFileScaricato(file, true)->id);
    }

    void aConversionKeepsTheTraysTitle()
    {
        const auto a = Reazioni::avvisoConversione(QStringLiteral("PDF unito"),
                                                   QUrl::fromLocalFile(dir.filePath(QStringLiteral("unito.pdf"))));
        QCOMPARE(a.titolo, QStringLiteral("PDF unito"));
        QCOMPARE(a.dettaglio, QStringLiteral("unito.pdf"));
        QCOMPARE(a.simbolo, QStringLiteral("wand.and.rays"));
        QCOMPARE(a.tinta, Colori::viola());
    }

    void aScreenshotShowsItsPictureOrNone()
    {
        // A null image gives the notice with no picture, while a real image is kept as the picture
        // and compares equal to the one passed.
        const AttivitaNotch senza = Reazioni::avvisoScreenshot(QImage());
        QCOMPARE(senza.titolo, QStringLiteral("Screenshot catturato"));
        QCOMPARE(senza.dettaglio, QStringLiteral("Aggiunto al vassoio"));
        QCOMPARE(senza.simbolo, QStringLiteral("camera.viewfinder"));
        QCOMPARE(senza.tinta, Colori::accento());
        QVERIFY(!senza.anteprima);
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QCOMPARE(Reazioni::avvisoScreenshot(img).anteprima, img);
    }

    void thePictureIsReadSmall_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QSize>("attesa");
        // The 2400×1200 image is expected at 60×30, keeping its 2:1 shape, and the 20×40 image at
        // its own size. The text file and the missing file give a null image, whose size is 0×0.
        QTest::newRow("wide screenshot") << "largo.png" << QSize(60, 30);
        QTest::newRow("already small") << "piccolo.png" << QSize(20, 40);
        QTest::newRow("not an image") << "testo.png" << QSize(0, 0);
        QTest::newRow("missing") << "assente.png" << QSize(0, 0);
    }
    void thePictureIsReadSmall()
    {
        QFETCH(QString, nome);
        QFETCH(QSize, attesa);
        // All the files are written again in every row, so each row reads from the same folder
        // state.
        QImage largo(2400, 1200, QImage::Format_RGB32);
        largo.fill(Qt::blue);
        QVERIFY(largo.save(dir.filePath(QStringLiteral("largo.png"))));
        QImage piccolo(20, 40, QImage::Format_RGB32);
        piccolo.fill(Qt::green);
        QVERIFY(piccolo.save(dir.filePath(QStringLiteral("piccolo.png"))));
        QFile testo(dir.filePath(QStringLiteral("testo.png")));
        QVERIFY(testo.open(QIODevice::WriteOnly));
        testo.write("non è un'immagine");
        testo.close();
        const QImage letta = Reazioni::leggiAnteprima(dir.filePath(nome));
        QCOMPARE(letta.size(), attesa);
    }
};

QTEST_MAIN(TestReazioni)
#include "tst_Reazioni.moc"
