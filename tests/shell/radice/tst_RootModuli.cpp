#include "BancoRadice.h"
#include "CalendarioView.h"
#include "clipboard/ClipboardView.h"
#include "CompositoreView.h"
#include "MediaPlayerView.h"
#include "schede/AreaSchede.h"
#include "pannello/BarraSchede.h"
#include "views/SmartTrayView.h"
#include "VoiceMemoView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QSignalSpy>
#include <QPointer>
#include <QElapsedTimer>
#include <QTest>
#include <cmath>

// The root view's managers come from the factory it is given, and the open
// panel shows the view of the active tab: its modules, the settings page,
// the guide and the changes between them.
class TestRootModuli : public ProvaRadice {
    Q_OBJECT

private slots:
    void theManagersAreMadeOnceInTheirOrder()
    {
        FakeClock clock;
        NotchStateManager stato{clock};
        AttivitaManager attivita{clock};
        UserDefaults impostazioni(dir.filePath(QStringLiteral("ordine.ini")));
        X11Desktop desktop;
        QStringList fatti;
        auto annota = [&fatti](const char* nome) {
            return [&fatti, nome] {
                fatti << QString::fromLatin1(nome);
                return nullptr;
            };
        };
        FabbricaManager f;
        f.drop = annota("drop");
        f.voice = annota("voice");
        f.pomodoro = annota("pomodoro");
        f.media = annota("media");
        f.camera = annota("camera");
        f.clipboard = annota("clipboard");
        f.calendario = annota("calendario");
        f.aggiornamento = annota("aggiornamento");
        f.usoIA = annota("usoIA");
        f.download = annota("download");
        RootNotchView root(stato, attivita, QSize(800, 600),
                           {clock, impostazioni, desktop, NotchGeometry::Posizione::corrente(), {}, f});
        stato.setState(NotchState::expanded);
        for (NotchTab t : kTutteLeSchede)
            stato.setActiveTab(t);
        QCOMPARE(fatti, (QStringList{"drop", "voice", "pomodoro", "media", "camera", "clipboard", "download",
                                     "calendario", "aggiornamento", "usoIA"}));
    }

    void eachTabShowsItsFeatureView_data()
    {
        QTest::addColumn<NotchTab>("tab");
        QTest::addColumn<QString>("classe");
        QTest::newRow("media") << NotchTab::media << QStringLiteral("MediaPlayerView");
        QTest::newRow("memo") << NotchTab::memo << QStringLiteral("VoiceMemoView");
        QTest::newRow("clipboard") << NotchTab::clipboard << QStringLiteral("ClipboardView");
        QTest::newRow("tray") << NotchTab::tray << QStringLiteral("SmartTrayView");
        QTest::newRow("mirror") << NotchTab::mirror << QStringLiteral("MirrorView");
        QTest::newRow("pomodoro") << NotchTab::pomodoro << QStringLiteral("PomodoroView");
        QTest::newRow("calendario") << NotchTab::calendario << QStringLiteral("CalendarioView");
    }

    void eachTabShowsItsFeatureView()
    {
        QFETCH(NotchTab, tab);
        QFETCH(QString, classe);
        auto b = banco();
        // Start elsewhere so the tab under test is a change.
        b->stato.setActiveTab(tab == NotchTab::calendario ? NotchTab::media : NotchTab::calendario);
        QWidget* m = b->apri(tab);
        PannelloAperto* pannello = b->root->pannelloAperto();
        if (classe.isEmpty()) {
            QVERIFY(!m);
            return;
        }
        QVERIFY(m);
        QCOMPARE(QString::fromLatin1(m->metaObject()->className()), classe);
        QCOMPARE(m->parentWidget(), &pannello->areaSchede());
        const QRect area = pannello->areaModulo();
        QCOMPARE(m->geometry().topLeft(), area.topLeft());
        QCOMPARE(m->width(), area.width());
        QVERIFY(m->height() <= area.height() && m->height() > 0);
        QVERIFY(m->isVisibleTo(pannello));
        const QImage img = b->render(QStringLiteral("modulo-") + QString::fromLatin1(QTest::currentDataTag()));
        // Something is drawn in the module area, over the dark panel.
        const QImage zona = img.copy(area.adjusted(0, 0, 0, -area.height() / 2));
        QSet<QRgb> colori;
        for (int y = 0; y < zona.height(); y += 3)
            for (int x = 0; x < zona.width(); x += 3)
                colori.insert(zona.pixel(x, y));
        QVERIFY2(colori.size() > 4, qPrintable(QString::number(colori.size())));
    }

    void oneModulePerTabChange()
    {
        auto b = banco();
        QPointer<QWidget> primo = b->apri(NotchTab::media);
        QVERIFY(primo);
        b->stato.setActiveTab(NotchTab::media);
        QCOMPARE(b->root->pannelloAperto()->modulo(), primo.data());
        QPointer<QWidget> secondo = b->apri(NotchTab::tray);
        QVERIFY(secondo && secondo != primo);
        QVERIFY(primo->isHidden());
        QTRY_VERIFY(!primo); // the old module is released
        QCOMPARE(b->root->pannelloAperto()->modulo(), secondo.data());
    }

    void theSettingsPageTakesThePlaceOfTheModule()
    {
        auto b = banco();
        PannelloAperto& pannello = *b->root->pannelloAperto();
        QPointer<QWidget> m = b->apri(NotchTab::clipboard);
        QVERIFY(m && m->isVisibleTo(&pannello));
        QSignalSpy cambi(b->root.get(), &RootNotchView::showSettingsChanged);
        QTest::mouseClick(pannello.childAt(pannello.rettangoloGear().center()), Qt::LeftButton);
        QVERIFY(b->root->showSettings());
        QCOMPARE(cambi.count(), 1);
        // No feature view lives behind the settings page, even across a tab change.
        QTRY_VERIFY(!m);
        b->stato.setActiveTab(NotchTab::memo);
        QVERIFY(!pannello.modulo());
        QPointer<QWidget> pagina = pannello.paginaImpostazioni();
        QVERIFY(pagina && pagina->isVisibleTo(&pannello));
        QCOMPARE(pagina->geometry(), pannello.rect());
        QVERIFY(!pannello.areaSchede().isVisibleTo(&pannello));
        QVERIFY(!pannello.rigaVisibile()); // ring and gear do not show over the settings
        // The page's way back: a fresh module of the tab now active.
        b->root->setShowSettings(false);
        QCOMPARE(cambi.count(), 2);
        QTRY_VERIFY(!pagina);
        QVERIFY(qobject_cast<VoiceMemoView*>(pannello.modulo()));
        QVERIFY(pannello.modulo()->isVisibleTo(&pannello) && pannello.rigaVisibile());
    }

    // The first frame of a change starts from the picture at rest: the old
    // module, whole and at its own size, has only begun to leave towards
    // the side opposite the change, cut by nothing but the shape, and the
    // new one comes from the other side.
    void theFirstFrameOfAChangeStartsFromThePictureAtRest_data()
    {
        QTest::addColumn<NotchTab>("da");
        QTest::addColumn<NotchTab>("a");
        QTest::addColumn<bool>("daDestra");
        QTest::newRow("tray to mirror, wider and taller") << NotchTab::tray << NotchTab::mirror << true;
        QTest::newRow("mirror to tray, narrower and shorter") << NotchTab::mirror << NotchTab::tray << false;
        QTest::newRow("memo to media, much shorter") << NotchTab::memo << NotchTab::media << true;
        QTest::newRow("tray to clipboard, narrower") << NotchTab::tray << NotchTab::clipboard << true;
    }

    void theFirstFrameOfAChangeStartsFromThePictureAtRest()
    {
        QFETCH(NotchTab, da);
        QFETCH(NotchTab, a);
        QFETCH(bool, daDestra);
        auto b = banco();
        b->root->show(); // only a change the user sees slides
        b->apri(da);
        AreaSchede& area = b->root->pannelloAperto()->areaSchede();
        const QRect riposo = area.areaModulo().translated(area.mapTo(b->root.get(), QPoint()));
        const QImage prima = b->salva(QRect(0, 0, 800, 600), QStringLiteral("primo-passo-prima"));
        // The springs keep to the real time: a change whose first step a
        // loaded machine held back is made again from rest. A fault shows
        // in every try.
        const auto passoDi = [&](const AreaSchede::Passaggio& p) {
            return (p.dove.left() + area.mapTo(b->root.get(), QPoint()).x() - riposo.left()) * (daDestra ? -1 : 1);
        };
        for (int volta = 1;; ++volta) {
            QElapsedTimer primo;
            primo.start();
            b->root->barra().selezionaTab(a);
            QCoreApplication::sendPostedEvents(); // the first step, with nothing built yet
            const bool svelto = primo.elapsed() < 50;
            const QList<AreaSchede::Passaggio> p = area.passaggi();
            if ((svelto && !p.isEmpty() && passoDi(p.first()) < 0.1 * riposo.width()) || volta == 8)
                break;
            b->root->barra().selezionaTab(da);
            b->root->completaAnimazioni();
        }
        const QList<AreaSchede::Passaggio> passaggi = area.passaggi();
        QVERIFY(!passaggi.isEmpty() && passaggi.first().tab == da);
        // The first frame drawn with both modules.
        QList<AreaSchede::Passaggio> entrambi;
        connect(&area, &AreaSchede::aspettoCambiato, this, [&] {
            if (entrambi.isEmpty() && area.passaggi().size() == 2)
                entrambi = area.passaggi();
        });
        const QRectF vecchio = passaggi.first().dove.translated(area.mapTo(b->root.get(), QPoint()));
        // At its own size, a step along its way out and none back.
        QCOMPARE(vecchio.size(), QSizeF(riposo.size()));
        QCOMPARE(vecchio.top(), double(riposo.top()));
        const double passo = passoDi(passaggi.first());
        QVERIFY2(passo >= 0 && passo < 0.1 * riposo.width(), qPrintable(QString::number(passo)));
        // Drawn whole: every pixel of it inside the shape is the picture at
        // rest moved by that step, barely faded.
        const QImage ora = b->salva(QRect(0, 0, 800, 600), QStringLiteral("primo-passo"));
        const QRectF forma = b->root->rettangoloTacca().adjusted(3, 3, -3, -30);
        const int dx = qRound(vecchio.left()) - riposo.left();
        int confrontati = 0, diversi = 0;
        for (int y = riposo.top(); y <= riposo.bottom(); ++y)
            for (int x = riposo.left(); x <= riposo.right(); ++x)
                if (forma.contains(x + dx, y)) {
                    ++confrontati;
                    diversi += scartoMassimo(ora.copy(x + dx, y, 1, 1), prima.copy(x, y, 1, 1)) > 16;
                }
        QVERIFY2(confrontati > riposo.width() * riposo.height() / 2 && diversi < confrontati / 200,
                 qPrintable(QStringLiteral("%1 of %2").arg(diversi).arg(confrontati)));
        // The new one comes in from the side of the change: beside the old
        // one on that side, however far the slide has gone. The springs keep
        // to the real time: on a loaded machine the slide may be over by
        // the time the new module is built, and it then simply stands.
        QTRY_VERIFY(!area.transizioneInCorso());
        area.disconnect(this);
        if (!entrambi.isEmpty()) {
            QCOMPARE(entrambi.last().tab, a);
            QVERIFY(daDestra ? entrambi.last().dove.center().x() > entrambi.first().dove.center().x()
                             : entrambi.last().dove.center().x() < entrambi.first().dove.center().x());
        }
        b->root->completaAnimazioni();
        QVERIFY(!area.transizioneInCorso());
        QCOMPARE(area.modulo()->geometry(), area.areaModulo());
        const int i = BarraSchede::ordine().indexOf(a);
        QCOMPARE(area.rettangoloIndicatore().center().x(), QRectF(area.rettangoloTab(i)).center().x());
    }

    void quickChangesEndOnTheLastTabWithOneModuleAndTheSettingsOnNone()
    {
        auto b = banco();
        b->root->show();
        b->apri(NotchTab::tray);
        AreaSchede& area = b->root->pannelloAperto()->areaSchede();
        b->root->barra().selezionaTab(NotchTab::clipboard);
        QTRY_VERIFY(area.modulo()); // built, not yet sliding in
        b->root->barra().selezionaTab(NotchTab::memo);
        b->root->barra().selezionaTab(NotchTab::media);
        QTRY_VERIFY(!area.inPreparazione());
        auto moduli = [&] {
            b->root->completaAnimazioni();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return area.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        };
        QCOMPARE(moduli().size(), 1);
        QVERIFY(qobject_cast<MediaPlayerView*>(area.modulo()) && moduli().first() == area.modulo());
        QVERIFY(!area.transizioneInCorso() && !area.modulo()->graphicsEffect());
        // The settings come up before the next module is built.
        b->root->barra().selezionaTab(NotchTab::tray);
        b->root->setShowSettings(true);
        QVERIFY(moduli().isEmpty() && !area.modulo());
    }

    void theHoverCapsuleFadesInAndOut()
    {
        auto b = banco();
        b->root->show();
        b->apri(NotchTab::tray);
        AreaSchede& area = b->root->pannelloAperto()->areaSchede();
        QTest::mouseMove(&area, area.rettangoloTab(4).center());
        QCOMPARE(area.tabEvidenziata(), NotchTab::memo);
        QVERIFY(area.opacitaEvidenziata() < 1);
        b->root->completaAnimazioni();
        QCOMPARE(area.opacitaEvidenziata(), 1.0);
        QTest::mouseMove(&area, area.areaModulo().center() - QPoint(0, area.areaModulo().height() / 2 + 3));
        QVERIFY(!b->root->barra().hoveredTab());
        QVERIFY(area.opacitaEvidenziata() > 0); // it fades out, it does not vanish
        b->root->completaAnimazioni();
        QCOMPARE(area.opacitaEvidenziata(), 0.0);
        b->clock.advance(BarraSchede::kRitardoAperturaTab);
        QCOMPARE(b->stato.activeTab(), NotchTab::tray); // left before the opening delay
    }

    void theTurnShowsEachFaceInPerspective()
    {
        auto b = banco();
        b->apri(NotchTab::pomodoro);
        PannelloAperto& pannello = *b->root->pannelloAperto();
        const QPixmap faccia = pannello.areaSchede().grab();
        auto gira = [&](double angolo, const QString& nome) {
            QImage img(pannello.size(), QImage::Format_ARGB32);
            img.fill(QColor(40, 40, 44));
            QPainter p(&img);
            PannelloAperto::disegnaGirata(p, pannello.rect(), faccia, angolo);
            p.end();
            return salvaImmagine(img, nome);
        };
        // The columns and, at two edges, the rows that hold anything drawn.
        auto estensione = [](const QImage& img, int x) {
            QPair<int, int> righe{-1, -1};
            for (int y = 0; y < img.height(); ++y)
                if (img.pixel(x, y) != qRgb(40, 40, 44))
                    righe = {righe.first < 0 ? y : righe.first, y};
            return righe;
        };
        auto colonne = [](const QImage& img) {
            QPair<int, int> c{-1, -1};
            for (int x = 0; x < img.width(); ++x)
                for (int y = 0; y < img.height(); ++y)
                    if (img.pixel(x, y) != qRgb(40, 40, 44)) {
                        c = {c.first < 0 ? x : c.first, x};
                        break;
                    }
            return c;
        };
        const QImage dritta = gira(0, QStringLiteral("giro-0"));
        const QImage obliqua = gira(M_PI / 3, QStringLiteral("giro-60"));
        const QImage ritorno = gira(-M_PI / 4, QStringLiteral("giro-meno-45"));
        QImage fondo(pannello.size(), QImage::Format_ARGB32);
        fondo.fill(QColor(40, 40, 44));
        QCOMPARE(gira(M_PI / 2, QStringLiteral("giro-90")), fondo); // edge-on: nothing
        // Turned 60 degrees the face is about half as wide, centred.
        const auto cDritta = colonne(dritta), cObliqua = colonne(obliqua);
        const double larghezza = cDritta.second - cDritta.first, stretta = cObliqua.second - cObliqua.first;
        QVERIFY2(stretta > 0.35 * larghezza && stretta < 0.65 * larghezza, qPrintable(QString::number(stretta)));
        QVERIFY(std::abs((cObliqua.first + cObliqua.second) / 2 - pannello.width() / 2) < 40);
        // In perspective one side stands taller than the other, and turning
        // the other way swaps them.
        const auto sx = estensione(obliqua, cObliqua.first + 6), dx = estensione(obliqua, cObliqua.second - 6);
        const auto rsx = estensione(ritorno, colonne(ritorno).first + 6),
                   rdx = estensione(ritorno, colonne(ritorno).second - 6);
        QVERIFY((sx.second - sx.first) != (dx.second - dx.first));
        QCOMPARE((sx.second - sx.first) > (dx.second - dx.first), (rsx.second - rsx.first) < (rdx.second - rdx.first));
        // At the end of the turn the face is back the right way round.
        QCOMPARE(gira(M_PI - M_PI, QStringLiteral("giro-fine")), dritta);
    }

    void theSettingsPageIsBuiltAfreshEachTime()
    {
        auto b = banco();
        int costruite = 0;
        b->root->pannelloAperto()->setCostruttoreImpostazioni([&costruite] {
            ++costruite;
            return new QLabel(QStringLiteral("Impostazioni"));
        });
        b->apri(NotchTab::tray);
        b->root->setShowSettings(true);
        b->root->setShowSettings(false);
        b->root->setShowSettings(true);
        QCOMPARE(costruite, 2);
        QVERIFY(qobject_cast<QLabel*>(b->root->pannelloAperto()->paginaImpostazioni()));
        // From the page, the guide: the settings go, guide mode comes.
        b->root->rivediGuida();
        QVERIFY(!b->root->showSettings());
        QVERIFY(b->stato.modalitaGuida());
    }

    void guideModeShowsTheGuideAlone()
    {
        auto b = banco();
        PannelloAperto& pannello = *b->root->pannelloAperto();
        pannello.setCostruttoreGuida([] { return new QLabel(QStringLiteral("Guida")); });
        b->apri(NotchTab::tray);
        b->root->setShowSettings(true);
        b->stato.enterGuideMode();
        b->root->completaAnimazioni();
        QPointer<QWidget> guida = pannello.guida();
        QVERIFY(guida && guida->isVisibleTo(&pannello));
        QCOMPARE(pannello.size(), NotchStateManager::kDimensioneGuida.toSize());
        QCOMPARE(guida->geometry(), pannello.rect());
        QVERIFY(!pannello.areaSchede().isVisibleTo(&pannello));
        QVERIFY(!pannello.paginaImpostazioni()->isVisibleTo(&pannello)); // whatever showSettings holds
        QVERIFY(!pannello.rigaVisibile());
        b->stato.leaveGuideMode();
        QTRY_VERIFY(!guida);
        QVERIFY(pannello.rigaVisibile() == !b->root->showSettings());
    }

    void theGuideFadesInAndOutOverTheShownPanel()
    {
        auto b = banco();
        b->root->show();
        PannelloAperto& pannello = *b->root->pannelloAperto();
        pannello.setCostruttoreGuida([] { return new QLabel(QStringLiteral("Guida")); });
        b->stato.enterGuideMode();
        QPointer<QWidget> guida = pannello.guida();
        QVERIFY(guida && qobject_cast<QGraphicsOpacityEffect*>(guida->graphicsEffect()));
        QTRY_VERIFY(!guida->graphicsEffect()); // fully in
        b->stato.leaveGuideMode();
        QVERIFY(!pannello.guida());
        QVERIFY(guida && guida->testAttribute(Qt::WA_TransparentForMouseEvents)); // fading out, no clicks
        QVERIFY(pannello.areaSchede().isVisibleTo(&pannello));
        QTRY_VERIFY(!guida);
    }

    void theUsageRingStandsLeftOfTheGear()
    {
        auto b = banco();
        PannelloAperto& pannello = *b->root->pannelloAperto();
        b->apri(NotchTab::tray);
        const QRect gear = pannello.rettangoloGear();
        QCOMPARE(gear.right(), pannello.width() - 1 - PannelloAperto::kMargineRiga);
        QCOMPARE(gear.top(), PannelloAperto::kMargineRiga);
        QTRY_VERIFY(pannello.anelloPresente()); // the fixed Claude reading came in
        const QRect anello = pannello.rettangoloAnello();
        QCOMPARE(gear.left() - anello.right() - 1, PannelloAperto::kSpaziaturaRiga);
        QVERIFY(std::abs(anello.center().y() - gear.center().y()) <= 1);
        QVERIFY(qobject_cast<QAbstractButton*>(pannello.childAt(gear.center())));
        QVERIFY(!qobject_cast<QAbstractButton*>(pannello.childAt(anello.center()))); // the ring takes no clicks
        b->render(QStringLiteral("pannello-anello-uso"));
        // Switched off, the monitor forgets its readings: the gear stays alone, where it was.
        b->root->settingsManager().setMostraUsoIA(false);
        QVERIFY(!pannello.anelloPresente());
        QCOMPARE(pannello.rettangoloGear(), gear);
    }

    // What the user typed stays until it is saved: a reminder the store
    // refused (a full disk) is still in the composer, with its message,
    // after a visit to another tab; the save that then succeeds takes it.
    void aRefusedReminderStaysInTheComposerAcrossTabs()
    {
        auto b = banco();
        b->root->show();
        auto* prima = qobject_cast<CalendarioView*>(b->apri(NotchTab::calendario));
        QVERIFY(prima);
        // The disk fills once the store has made its list.
        QTRY_VERIFY(QFileInfo::exists(b->memo + QStringLiteral("-calendario/Promemoria.ics")));
        b->discoPieno = true;
        QTest::keyClicks(prima->barra()->campo(), QStringLiteral("Pagare l'affitto"));
        QTest::keyClick(prima->barra()->campo(), Qt::Key_Return);
        const QString messaggio = QStringLiteral("Promemoria non salvato: Spazio su disco esaurito.");
        QTRY_COMPARE(prima->erroreCreazione()->testo(), messaggio);

        b->apri(NotchTab::tray);
        auto* dopo = qobject_cast<CalendarioView*>(b->apri(NotchTab::calendario));
        QVERIFY(dopo);
        QCOMPARE(dopo->barra()->campo()->text(), QStringLiteral("Pagare l'affitto"));
        QCOMPARE(dopo->erroreCreazione()->testo(), messaggio);
        b->render(QStringLiteral("promemoria-rifiutato"));

        b->discoPieno = false;
        QTest::keyClick(dopo->barra()->campo(), Qt::Key_Return);
        QTRY_VERIFY(dopo->barra()->campo()->text().isEmpty());
        QVERIFY(dopo->erroreCreazione()->testo().isEmpty());
    }

    void withoutAFactoryThereAreNoManagersAndNoModules()
    {
        auto b = banco(false);
        QVERIFY(!b->root->mediaManager() && !b->root->dropManager() && !b->root->usoIA() && !b->root->downloadMonitor());
        for (NotchTab t : kTutteLeSchede)
            QVERIFY(!b->apri(t));
    }
};

QTEST_MAIN(TestRootModuli)
#include "tst_RootModuli.moc"
