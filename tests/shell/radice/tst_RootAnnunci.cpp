#include "BancoRadice.h"
#include "pannello/AvvisoAperto.h"
#include "radice/Reazioni.h"
#include "impostazioni/RigaInterruttore.h"
#include "views/SmartTrayView.h"

#include <QAbstractButton>
#include <QFile>
#include <QSignalSpy>
#include <QMenu>
#include <QTest>

// The features' events the root view tells as notices: downloads, freed
// limits, screenshots, conversions and saves that failed.
class TestRootAnnunci : public ProvaRadice {
    Q_OBJECT

private slots:
    void aNewDownloadIsAnnouncedOnceUnderItsSetting_data()
    {
        QTest::addColumn<bool>("annuncia");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void aNewDownloadIsAnnouncedOnceUnderItsSetting()
    {
        QFETCH(bool, annuncia);
        auto b = banco();
        b->root->settingsManager().setAnnunciaFileScaricati(annuncia);
        DownloadMonitor& monitor = *b->root->downloadMonitor();
        QSignalSpy arrivi(&monitor, &DownloadMonitor::ultimoArrivoChanged);
        QFile file(QDir(b->scaricati).filePath(QStringLiteral("biglietto.pdf")));
        // Not empty: an empty file is a browser's placeholder, not yet the download.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("%PDF") == 4);
        file.close();
        QTRY_VERIFY(monitor.inAttesa());
        b->clock.advance(DownloadMonitor::kAttesa);
        QCOMPARE(arrivi.count(), 2); // published, then cleared for the next one
        QVERIFY(!monitor.ultimoArrivo());
        QCOMPARE(b->attivita.corrente().has_value(), annuncia);
        if (!annuncia)
            return;
        QCOMPARE(b->attivita.corrente()->titolo, QStringLiteral("File ricevuto"));
        QCOMPARE(b->attivita.corrente()->dettaglio, QStringLiteral("biglietto.pdf"));
        b->clock.advance(Reazioni::kDurataAvviso - 0.01);
        QVERIFY(b->attivita.corrente());
        b->clock.advance(0.01);
        QVERIFY(!b->attivita.corrente());
    }

    void aFreedLimitIsAnnouncedForEightSeconds()
    {
        auto b = banco();
        emit b->root->usoIA()->diNuovoDisponibile({FornitoreIA::codex, true});
        QVERIFY(b->attivita.corrente());
        QCOMPARE(b->attivita.corrente()->titolo, QStringLiteral("ChatGPT è tornato"));
        QCOMPARE(b->attivita.corrente()->dettaglio, QStringLiteral("Limite di 7 giorni azzerato"));
        b->clock.advance(Reazioni::kDurataLimite - 0.01);
        QVERIFY(b->attivita.corrente());
        b->clock.advance(0.01);
        QVERIFY(!b->attivita.corrente());
    }

    void aKeptScreenshotShowsItsPicture()
    {
        auto b = banco();
        QImage foto(1600, 800, QImage::Format_RGB32);
        foto.fill(QColor(40, 120, 200));
        const QString percorso = dir.filePath(QStringLiteral("cattura.png"));
        QVERIFY(foto.save(percorso));
        b->root->annunciaScreenshot(QUrl::fromLocalFile(percorso));
        QTRY_VERIFY(b->attivita.corrente()); // read off the GUI thread
        const AttivitaNotch a = *b->attivita.corrente();
        QCOMPARE(a.titolo, QStringLiteral("Screenshot catturato"));
        QVERIFY(a.anteprima);
        QCOMPARE(a.anteprima->size(), QSize(60, 30));
        QCOMPARE(a.anteprima->pixelColor(30, 15), QColor(40, 120, 200));
        b->stato.setHaTaccaFisica(false);
        b->renderChiusa(QStringLiteral("avviso-screenshot"));
        // A file that cannot be read still gives its notice, without a picture.
        b->clock.advance(Reazioni::kDurataAvviso);
        b->root->annunciaScreenshot(QUrl::fromLocalFile(dir.filePath(QStringLiteral("assente.png"))));
        QTRY_VERIFY(b->attivita.corrente());
        QVERIFY(!b->attivita.corrente()->anteprima);
        // A conversion's notice keeps the tray's title.
        b->clock.advance(Reazioni::kDurataAvviso);
        b->root->annunciaConversione(QStringLiteral("Immagini unite in PDF"),
                                     QUrl::fromLocalFile(dir.filePath(QStringLiteral("unite.pdf"))));
        QCOMPARE(b->attivita.corrente()->titolo, QStringLiteral("Immagini unite in PDF"));
        b->renderChiusa(QStringLiteral("avviso-conversione"));
    }

    void aScreenshotKeepsThePanelHiddenUntilItEnds()
    {
        auto b = banco();
        auto* vassoio = qobject_cast<SmartTrayView*>(b->apri(NotchTab::tray));
        QVERIFY(vassoio);
        vassoio->cattura(ScreenshotMode::fullScreen);
        QCOMPARE(b->stato.currentState(), NotchState::compact);
        QVERIFY(b->stato.catturaInCorso());
        // A second one is refused and does not bring the panel back over the first.
        vassoio->cattura(ScreenshotMode::area);
        QCoreApplication::processEvents();
        QVERIFY(b->stato.catturaInCorso());
        b->clock.advance(0.5);
        QTRY_VERIFY(!b->stato.catturaInCorso());
        QCOMPARE(b->root->dropManager()->draggedFiles().size(), 1);
        QTRY_VERIFY(b->attivita.corrente());
        QCOMPARE(b->attivita.corrente()->titolo, QStringLiteral("Screenshot catturato"));
        QCOMPARE(b->attivita.corrente()->dettaglio, QStringLiteral("Aggiunto al vassoio"));
    }

    void aConversionChosenInTheTrayIsAnnouncedEvenAfterTheTabCloses()
    {
        auto b = banco();
        auto* vassoio = qobject_cast<SmartTrayView*>(b->apri(NotchTab::tray));
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString foto = dir.filePath(QStringLiteral("foto.png"));
        QVERIFY(img.save(foto));
        b->root->dropManager()->addToTray(QUrl::fromLocalFile(foto));

        // While the menu is up the notch stays open with the pointer outside.
        QMenu* menu = vassoio->apriMenuConversione();
        QVERIFY(menu && b->stato.menuAperto());
        b->stato.aggiornaHover(false);
        b->clock.advance(1);
        QCOMPARE(b->stato.currentState(), NotchState::expanded);
        const QList<QAction*> voci = menu->actions();
        auto jpeg = std::find_if(voci.begin(), voci.end(), [](QAction* a) {
            return a->text() == QLatin1String("Converti 1 immagini in JPEG");
        });
        QVERIFY(jpeg != voci.end());
        (*jpeg)->trigger();
        menu->close();
        QVERIFY(!b->stato.menuAperto());
        b->clock.advance(NotchStateManager::kRitardoChiusura);
        QCOMPARE(b->stato.currentState(), NotchState::compact);

        QTRY_VERIFY(b->attivita.corrente());
        QCOMPARE(b->attivita.corrente()->titolo, QStringLiteral("Immagine convertita"));
        QCOMPARE(b->attivita.corrente()->dettaglio, QStringLiteral("foto.jpeg"));
        QCOMPARE(b->root->dropManager()->draggedFiles().size(), 2);

        // A result that comes after the tab went still has its notice.
        b->clock.advance(Reazioni::kDurataAvviso);
        vassoio = qobject_cast<SmartTrayView*>(b->apri(NotchTab::tray));
        vassoio->converti(vassoio->sezioniConversione()[1].voci[2]);
        QVERIFY(vassoio->apriMenuConversione());
        b->apri(NotchTab::media);
        QTRY_VERIFY(!b->stato.menuAperto()); // the menu went with the tab
        // The conversion runs off the GUI thread: another card can be
        // current until its result arrives.
        QTRY_COMPARE(b->attivita.corrente() ? b->attivita.corrente()->dettaglio : QString(),
                     QStringLiteral("foto-ridotta.png"));
    }

    // An entry whose every file fails says so, naming the file.
    void aConversionThatGivesNothingSaysSo()
    {
        auto b = banco();
        auto* vassoio = qobject_cast<SmartTrayView*>(b->apri(NotchTab::tray));
        const QString rotta = dir.filePath(QStringLiteral("rotta.png"));
        QFile f(rotta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("non sono un'immagine");
        f.close();
        b->root->dropManager()->setDraggedFiles({QUrl::fromLocalFile(rotta)});
        vassoio->converti(vassoio->sezioniConversione()[1].voci[0]);
        QTRY_VERIFY(b->attivita.corrente());
        QCOMPARE(b->attivita.corrente()->titolo, QStringLiteral("Non convertito"));
        QCOMPARE(b->attivita.corrente()->dettaglio, QStringLiteral("rotta.png"));
        QCOMPARE(b->root->dropManager()->draggedFiles().size(), 1);
        b->stato.setHaTaccaFisica(false);
        b->stato.chiudiSubito();
        b->renderChiusa(QStringLiteral("avviso-conversione-mancata"));
    }

    // A save that fails is told where the user looks: at the top of the
    // open panel, on either face, and under the switch whose change was not
    // kept (not under those whose value the file already gives), until a
    // save succeeds.
    void aFailedSaveIsToldInTheOpenPanelAndOnItsRow()
    {
        // Settings whose folder is a file: every save fails.
        const QString bloccato = dir.filePath(QStringLiteral("bloccato"));
        QFile(bloccato).open(QIODevice::WriteOnly);
        Banco b(bloccato + QStringLiteral("/Halvora.ini"), dir.filePath(QStringLiteral("bloccato-doc")), true);
        b.root->show();
        b.apri(NotchTab::tray);
        QTRY_VERIFY(b.attivita.corrente().has_value());
        AvvisoAperto* avviso = b.root->pannelloAperto()->avviso();
        QVERIFY(!avviso->isHidden());
        QCOMPARE(avviso->attivita()->titolo, QStringLiteral("Impostazione non salvata"));
        QVERIFY(!avviso->geometry().intersects(b.root->pannelloAperto()->rettangoloGear()));
        b.render(QStringLiteral("avviso-pannello-aperto"));

        b.root->setShowSettings(true);
        b.root->completaAnimazioni();
        auto* riga = b.root->pannelloAperto()->paginaImpostazioni()->findChild<RigaInterruttore*>("taccaDiscreta");
        QVERIFY(riga);
        QVERIFY(riga->avviso().isEmpty()); // untouched, it reads the same at the next start
        riga->interruttore()->click();
        QTRY_VERIFY(riga->avviso().startsWith(QStringLiteral("Non salvata: ")));
        QVERIFY(!avviso->isHidden());
        b.render(QStringLiteral("avviso-impostazioni"));

        QFile::remove(bloccato);
        riga->interruttore()->click();
        QTRY_VERIFY(riga->avviso().isEmpty());
    }
};

QTEST_MAIN(TestRootAnnunci)
#include "tst_RootAnnunci.moc"
