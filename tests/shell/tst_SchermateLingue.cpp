/*
 * Takes pictures of the screens a user reads, once per language (it, en, es), and checks that
 * every text those screens look up has an English and Spanish translation. `everyScreen` first
 * installs the language's tables, then installs `Spia` on top of them. Because Qt asks the
 * translator installed last first, `Spia` sees every lookup, records it, and returns nothing so
 * the real tables still answer. `schermateAperte` drives a whole `RootNotchView` built by `Banco`
 * on fakes through tabs, settings, guide and notices. `schermateSchede` renders standalone cards,
 * each saved by `salvaSolo`. Only after both have run, and `Spia` is removed, are the recorded
 * keys checked against the loaded tables.
 */
#include "AggiornamentoCardView.h"
#include "AggiornamentoManager.h"
#include "ArchivioCalendario.h"
#include "AttivitaManager.h"
#include "BundleProva.h"
#include "CalendarioManager.h"
#include "CalendarioView.h"
#include "CameraManager.h"
#include "clipboard/ClipboardManager.h"
#include "CompactMediaCard.h"
#include "CompositorePromemoria.h"
#include "CompositoreView.h"
#include "DesktopEntries.h"
#include "drops/DropManager.h"
#include "FakeAudio.h"
#include "FakeCamera.h"
#include "FakeClock.h"
#include "FakeControlloBrowser.h"
#include "FakeFrontApplication.h"
#include "FakeInvioVicino.h"
#include "FakeNotifiche.h"
#include "FakePasteboard.h"
#include "FakePlayerTacca.h"
#include "guida/GuidaView.h"
#include "ImpegnoCardView.h"
#include "Installazione.h"
#include "InstallazioneCardView.h"
#include "LettoreFeedFinto.h"
#include "MediaManager.h"
#include "MediaPlayerView.h"
#include "NotchStateManager.h"
#include "pannello/PannelloAperto.h"
#include "PomodoroManager.h"
#include "PromemoriaCardView.h"
#include "PropostaVideoCardView.h"
#include "radice/RootNotchView.h"
#include "impostazioni/SettingsView.h"
#include "views/SmartTrayView.h"
#include "SuonoMuto.h"
#include "SupportoAgenda.h"
#include "TestOutput.h"
#include "Testi.h"
#include "Traduzioni.h"
#include "UserDefaults.h"
#include "VideoNotchCardView.h"
#include "VideoNotchManager.h"
#include "VoiceManager.h"
#include "X11Desktop.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Pictures of the screens a user reads, in each of the three languages, for
// a reviewer to look at (in lingue/<language>/ of the test output), and a
// check that every text these screens look up has its English and Spanish
// form (a text looked up by a key the sources do not spell out is missed by
// the tables' own check).
class TestSchermateLingue : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Notes every key looked up by our own classes, and leaves the answer to
    // the tables installed before it.
    struct Spia final : QTranslator {
        // Filled from a const `translate`, hence `mutable`; the set drops duplicate lookups of the
        // same text.
        mutable QSet<QString> chiavi;
        // The context, disambiguation and plural count are ignored: only the source text is the
        // key, matching how `everyScreen` later checks the tables with a null context.
        QString translate(const char* contesto, const char* testo, const char*, int) const override
        {
            // A null context is handled like an empty one, so the Qt-context test below sees size
            // 0 and the text is kept.
            const QByteArray c(contesto ? contesto : "");
            // Qt's own widgets look up their texts in Qt's contexts.
            if (testo && !(c.size() > 1 && c[0] == 'Q' && QChar::fromLatin1(c[1]).isUpper()))
                chiavi.insert(QString::fromUtf8(testo));
            // An empty answer lets `QCoreApplication` fall through to the translators installed
            // before this one, so the screens still show the real translation.
            return {};
        }
        // A `QTreanslator` with nothing loaded reports itself empty; answering false makes this
        // one count as holding translations.
        bool isEmpty() const override { return false; }
    };

    // The root view with its managers on fakes, holding what the user had:
    // copies, two files in the tray, an event and a reminder, one memo.
    struct Banco {
        // A fixed local time of 14:16 puts the meeting written below (14:00 to 15:30) under way
        // and the reminder (due 13:00) already overdue.
        FakeClock clock{QDateTime(QDate(2026, 12, 10), QTime(14, 16), Qt::LocalTime)};
        // Members are built in declaration order, so the clock exists before the managers that
        // take it. `root`, declared last, is destroyed first, while everything it refers to is
        // still alive.
        NotchStateManager stato{clock};
        AttivitaManager attivita{clock};
        UserDefaults impostazioni;
        X11Desktop desktop;
        FakePasteboard appunti;
        FakeFrontApplication frontale;
        FakeInvioVicino invio;
        FakeBackendAudio audio;
        FakeNotifiche notifiche;
        SuonoMuto suono;
        std::shared_ptr<StatoCameraFinta> camera = std::make_shared<StatoCameraFinta>();
        std::shared_ptr<ArchivioFallibile> archivio;
        LettoreFeedFinto feed;
        DesktopEntries applicazioni;
        std::unique_ptr<RootNotchView> root;

        // The settings file lives in the per-language folder, so each language row starts from
        // fresh settings.
        Banco(const QString& cartella) : impostazioni(cartella + QStringLiteral("/d.ini"))
        {
            const QString calendari = cartella + QStringLiteral("/calendario");
            const QDate oggi = clock.now().date();
            // One event today in "Lavoro.ics", from 14:00 to 15:30 with a location. This is the
            // single entry later awaited in `impegniDiOggi`.
            Prova::scriviCalendario(
                calendari, QStringLiteral("Lavoro.ics"),
                Prova::evento(QStringLiteral("e"), QStringLiteral("Riunione di progetto"),
                              QStringLiteral("DTSTART:%1\r\nDTEND:%2\r\nLOCATION:Sala Blu\r\n")
                                  .arg(Prova::ics(QDateTime(oggi, QTime(14, 0))),
                                       Prova::ics(QDateTime(oggi, QTime(15, 30))))));
            // One reminder with id "p", due at 13:00 today. This is the entry whose completion is
            // made to fail on the calendar tab.
            Prova::scriviCalendario(calendari, QStringLiteral("Promemoria.ics"),
                                    Prova::promemoria(QStringLiteral("p"), QStringLiteral("Pagare le bollette"),
                                                      QStringLiteral("DUE:%1\r\n").arg(Prova::ics(
                                                          QDateTime(oggi, QTime(13, 0))))));
            // Created only after both calendar files are on disk, over that same folder. Its
            // `fallisci` flag is turned on later to make the store refuse a write.
            archivio = std::make_shared<ArchivioFallibile>(calendari);
            const QString memo = cartella + QStringLiteral("/Documents");
            // A single file in VoiceMemos gives the memo tab one recording; `schermateAperte`
            // waits for it before taking the picture.
            QDir().mkpath(memo + QStringLiteral("/VoiceMemos"));
            QFile f(memo + QStringLiteral("/VoiceMemos/Idea per il weekend.m4a"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("audio");
            f.close();
            // The fake camera refuses access, so the mirror tab is pictured in its
            // permission-denied state.
            camera->esito = EsitoIngresso::permessoNegato;
            // An application the user keeps out of the clipboard history, with its name and icon.
            const QString app = cartella + QStringLiteral("/applications");
            QDir().mkpath(app);
            QImage icona(32, 32, QImage::Format_ARGB32);
            icona.fill(QColor(220, 60, 60));
            // The icon is referenced by absolute path from the `.desktop` entry below, so the
            // excluded app appears with its name and icon.
            QVERIFY(icona.save(app + QStringLiteral("/cassaforte.png")));
            QFile voce(app + QStringLiteral("/org.example.Cassaforte.desktop"));
            QVERIFY(voce.open(QIODevice::WriteOnly));
            voce.write("[Desktop Entry]\nType=Application\nName=Cassaforte\nExec=cassaforte\nIcon=" + app.toUtf8()
                       + "/cassaforte.png\n");
            voce.close();
            // Only this folder is scanned, so "org.example.Cassaforte" is known while
            // "org.example.Disinstallata", excluded later, has no entry.
            applicazioni = DesktopEntries::daCartelle({app});

            // Each factory builds its manager on demand and captures `this`. The fakes it hands
            // out must outlive `root`, which the member order above ensures.
            FabbricaManager fm;
            fm.drop = [this] { return std::make_unique<DropManager>(invio); };
            fm.voice = [this, memo] { return std::make_unique<VoiceManager>(audio, clock, memo); };
            fm.media = [this] {
                ConfigurazioneMedia c;
                // A program path that does not exist, so no now-playing helper on the test machine
                // is run.
                c.programmaHelper = QStringLiteral("/nonexistent/halvora-nowplaying");
                return std::make_unique<MediaManager>(clock, c);
            };
            fm.pomodoro = [this] { return std::make_unique<PomodoroManager>(clock, notifiche, suono); };
            fm.camera = [this] { return std::make_unique<CameraManager>(std::make_unique<FakeSessioneCamera>(camera)); };
            fm.clipboard = [this] { return std::make_unique<ClipboardManager>(appunti, frontale, impostazioni, clock); };
            fm.calendario = [this] { return std::make_unique<CalendarioManager>(clock, impostazioni, archivio); };
            fm.aggiornamento = [this] {
                AggiornamentoManager::Opzioni o;
                // The version in use is 2.0 against the feed's later 2.1 answer, so an update is
                // offered. Opening a URL does nothing.
                o.versioneInUso = QStringLiteral("2.0");
                o.apriURL = [](const QUrl&) {};
                return std::make_unique<AggiornamentoManager>(impostazioni, clock, feed, nullptr, o);
            };
            fm.applicazioni = &applicazioni;
            root = std::make_unique<RootNotchView>(
                stato, attivita, QSize(800, 600),
                RootNotchView::Servizi{clock, impostazioni, desktop, NotchGeometry::Posizione::corrente(), {},
                                       std::move(fm)});
            root->setGeometry(0, 0, 800, 600);
            // Ends the first-run guide so the tabs are reachable; `schermateAperte` reopens it
            // later with `rivediGuida`.
            root->fineGuida();
        }
        QWidget* apri(NotchTab tab)
        {
            // The panel is expanded before the tab is chosen. Animations are then finished at
            // once, so the returned module is in its final layout.
            stato.setState(NotchState::expanded);
            stato.setActiveTab(tab);
            root->completaAnimazioni();
            return root->pannelloAperto()->modulo();
        }
        void salva(const QString& nome)
        {
            // A card's way in and out of the closed notch runs on the wall clock.
            if (stato.currentState() == NotchState::compact)
                QTest::qWait(800);
            root->completaAnimazioni();
            // Expanded, the picture is the notch's own rectangle rounded out to whole pixels.
            // Otherwise it is a fixed 360 by 110 strip: 220 + 360 + 220 = 800, centred in the
            // 800-wide root.
            const QRect r = stato.currentState() == NotchState::expanded ? root->rettangoloTacca().toAlignedRect()
                                                                          : QRect(220, 0, 360, 110);
            salvaSuDueSfondi(*root, r, nome);
        }
    };

    static void salvaMenu(QMenu* menu, const QString& nome)
    {
        // `adjustSize` gives the unshown menu its real size before it is grabbed; closing it
        // afterwards keeps it from covering the next picture.
        QVERIFY(menu);
        menu->adjustSize();
        salvaImmagine(menu->grab().toImage(), nome);
        menu->close();
    }
    // A card or a view alone, in the notch's white, over a white window
    // and over a busy one.
    static void salvaSolo(QWidget& w, const QString& nome)
    {
        // White text, as in the notch, so the card reads on dark surroundings as it would on the
        // panel.
        QPalette pal = w.palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        w.setPalette(pal);
        // Rendered at twice the widget's size with a pixel ratio of 2 for sharp text. A 100 by 40
        // card gives a 200 by 80 picture.
        QImage img(w.size() * 2, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Qt::transparent);
        QPainter p(&img);
        w.render(&p, {}, {}, QWidget::DrawChildren);
        p.end();
        img.setDevicePixelRatio(1); // laid pixel for pixel on the backdrops
        QImage bianco(img.size(), QImage::Format_ARGB32);
        bianco.fill(Qt::white);
        // Each pair is taken by value, so every backdrop is a separate copy painted once with the
        // card and saved with its own suffix.
        for (auto [fondo, suffisso] : {std::pair{bianco, "-bianco"}, std::pair{sfondoMovimentato(img.size()), "-movimentato"}}) {
            QPainter q(&fondo);
            q.drawImage(0, 0, img);
            q.end();
            salvaImmagine(fondo, nome + QLatin1String(suffisso));
        }
    }

    void schermateAperte(const QString& c)
    {
        Banco b(dir.filePath(c));
        b.root->show();
        // The tabs, with what the user had in them.
        b.root->clipboardManager()->setCopiedItems({QStringLiteral("https://halvora.app/notizie"),
                                                   QStringLiteral("Ci vediamo alle 18 davanti al cinema")});
        // The inner block closes the painter and then the writer, so the PDF is complete on disk
        // before it is added to the tray.
        const QString pdf = dir.filePath(c + QStringLiteral("/relazione.pdf"));
        {
            QPdfWriter scrittore(pdf);
            QPainter p(&scrittore);
            p.drawText(100, 100, QStringLiteral("Relazione"));
        }
        const QString png = dir.filePath(c + QStringLiteral("/foto.png"));
        QImage immagine(32, 32, QImage::Format_RGB32);
        immagine.fill(QColor(60, 140, 220));
        QVERIFY(immagine.save(png, "PNG"));
        for (const QString& file : {pdf, png})
            b.root->dropManager()->addToTray(QUrl::fromLocalFile(file));
        // Waits until both files are in the tray before any tab is pictured.
        QTRY_COMPARE(b.root->dropManager()->draggedFiles().size(), 2);
        // One excluded app with a desktop entry and one without, so the settings page shows both a
        // named app and one it cannot find.
        b.root->clipboardManager()->aggiungiAppEsclusa(QStringLiteral("org.example.Cassaforte"));
        b.root->clipboardManager()->aggiungiAppEsclusa(QStringLiteral("org.example.Disinstallata"));
        // Forcing a check and answering with version 2.1 makes the update offer appear above the
        // current 2.0.
        b.root->aggiornamentoManager()->controllaAggiornamenti(true);
        b.feed.rispondi(QByteArray("{\"versione\":\"2.1\",\"download\":\"https://halvora.app/v\"}"));
        // Indexed by `int(tab)`, so these names must stay in the order of `NotchTab`'s values.
        const char* nomi[] = {"media", "memo", "specchio", "appunti", "pomodoro", "vassoio", "calendario"};
        for (NotchTab tab : kTutteLeSchede) {
            QWidget* m = b.apri(tab);
            QVERIFY(m);
            // The calendar tab takes several pictures of its own and skips the common save below
            // by `continue`.
            if (tab == NotchTab::calendario) {
                CalendarioManager& cal = *b.root->calendarioManager();
                QTRY_COMPARE(cal.promemoria().size(), 1);
                QTRY_COMPARE(cal.impegniDiOggi().size(), 1);
                // A completion the store refuses: the row says why.
                b.archivio->fallisci = true;
                cal.completaPromemoria(cal.promemoria().first());
                QTRY_VERIFY(!cal.erroreDi(QStringLiteral("p")).isEmpty());
                auto* v = static_cast<CalendarioView*>(m);
                // A new reminder typed into the composer, so the composer, its quick menu and its
                // details panel are pictured with text in them.
                v->compositore().setNuovoPromemoria(QStringLiteral("Chiamare il dentista"));
                b.salva(c + QStringLiteral("/scheda-calendario"));
                salvaMenu(v->barra()->menuRapido(), c + QStringLiteral("/compositore-menu-rapido"));
                v->compositore().alternaDettagli();
                v->completaAnimazioni();
                b.salva(c + QStringLiteral("/compositore-dettagli"));
                salvaMenu(v->pannelloDettagli()->menuRipetizione(), c + QStringLiteral("/compositore-ripetizione"));
                salvaMenu(v->pannelloDettagli()->menuAnticipo(), c + QStringLiteral("/compositore-avviso"));
                continue;
            }
            if (tab == NotchTab::mirror) {
                // The session is started and its queue drained, so the refused camera has already
                // answered before the picture.
                b.root->cameraManager()->avviaSessione();
                b.root->cameraManager()->attendiCodaSessione();
                QTRY_VERIFY(b.root->cameraManager()->permissionDenied());
            }
            if (tab == NotchTab::memo)
                QTRY_VERIFY(!b.root->voiceManager()->recordings().isEmpty());
            b.salva(c + QStringLiteral("/scheda-") + QLatin1String(nomi[int(tab)]));
            // The conversion menu is opened only after the tray picture, so that picture shows the
            // tray without it.
            if (tab == NotchTab::tray)
                salvaMenu(static_cast<SmartTrayView*>(m)->apriMenuConversione(), c + QStringLiteral("/menu-conversione"));
        }
        // The settings page, whole, as scrolling through it shows it.
        b.root->setShowSettings(true);
        b.root->completaAnimazioni();
        b.salva(c + QStringLiteral("/impostazioni"));
        auto* impostazioni = qobject_cast<SettingsView*>(b.root->pannelloAperto()->paginaImpostazioni());
        QVERIFY(impostazioni);
        QWidget* pagina = impostazioni->pagina();
        // Tall enough for every row at the page's width plus 20 pixels. The whole page then
        // renders in one picture instead of the scrolled part the panel shows.
        pagina->resize(pagina->width(), pagina->heightForWidth(pagina->width()) + 20);
        salvaSolo(*pagina, c + QStringLiteral("/impostazioni-pagina"));
        // The first run's guide, page by page.
        b.root->rivediGuida();
        b.root->completaAnimazioni();
        auto* guida = qobject_cast<GuidaView*>(b.root->pannelloAperto()->guida());
        QVERIFY(guida);
        // The guide is pictured only once its fade-in effect has been removed.
        QTRY_VERIFY(!guida->graphicsEffect()); // faded in
        // Eleven pages, 0 to 10, saved as "guida-00" to "guida-10". `vai(1)` steps to the next
        // page after each picture.
        for (int i = 0; i <= 10; ++i) {
            guida->completaAnimazioni();
            b.salva(c + QStringLiteral("/guida-%1").arg(i, 2, 10, QLatin1Char('0')));
            guida->vai(1);
        }
        // The notices, under the closed notch, once the update offer is put off.
        b.root->aggiornamentoManager()->ignoraVersione();
        b.root->fineGuida();
        b.stato.setState(NotchState::compact);
        const QUrl foto = QUrl::fromLocalFile(dir.filePath(c + QStringLiteral("/foto.png")));
        b.root->annunciaScreenshot(foto);
        b.salva(c + QStringLiteral("/avviso-screenshot"));
        b.clock.advance(5); // each notice after the one before
        // A plural text with `%n` = 2, so the notice shows the language's plural form.
        b.root->annunciaConversione(Testi::tr("%n immagini convertite", nullptr, 2), foto);
        b.salva(c + QStringLiteral("/avviso-conversione"));
        b.clock.advance(5);
        b.root->annunciaFileScaricato(foto);
        b.salva(c + QStringLiteral("/avviso-scaricato"));
    }

    void schermateSchede(const QString& c)
    {
        // A separate clock at the same moment as `Banco`'s, driving only the standalone cards
        // below.
        FakeClock clock{QDateTime(QDate(2026, 12, 10), QTime(14, 16), Qt::LocalTime)};
        // Installation, from a copy outside the Applications folder.
        const QString casa = dir.filePath(c + QStringLiteral("/casa"));
        UserDefaults d(casa + QStringLiteral("/d.ini"));
        // The successful copy is a bundle created on disk; the failing one points at a bundle that
        // is never created.
        for (bool riesce : {true, false}) {
            const QString bundle = casa + (riesce ? QStringLiteral("/build/Halvora.app") : QStringLiteral("/Assente.app"));
            if (riesce)
                QVERIFY(BundleProva::crea(bundle));
            Installazione inst(Installazione::Dipendenze{
                clock, d, {bundle, bundle + QStringLiteral("/halvora"), casa, casa + QStringLiteral("/Applications")},
                [](const QString&, std::function<void(bool)> r) { r(false); },
                [](const QString&, std::function<void(bool)> r) { r(true); }, [](const QString&, const QString&) {}});
            // Finishing the transition first makes the picture show the card at rest instead of
            // mid-animation.
            InstallazioneCardView v(inst, {}, clock);
            v.resize(v.sizeHint());
            v.completaTransizione();
            // Only the first pass pictures the card before its action, since both passes show the
            // same offer.
            if (riesce)
                salvaSolo(v, c + QStringLiteral("/scheda-installazione"));
            v.pulsanteAzione()->click();
            // Waits up to 20 seconds for the install to leave the in-progress phase, then pictures
            // the finished or failed card.
            QTRY_VERIFY_WITH_TIMEOUT(v.fase().tipo != InstallazioneCardView::Fase::Tipo::inCorso, 20000);
            v.completaTransizione();
            salvaSolo(v, c + (riesce ? QStringLiteral("/scheda-installazione-fatta") : QStringLiteral("/scheda-installazione-fallita")));
        }
        // The update offer and the update installed.
        for (bool installata : {false, true}) {
            // The same offer is pictured twice, differing only in the installed flag.
            AggiornamentoCardView v({QStringLiteral("2.1"), {}, {}, installata, true}, {}, clock);
            v.resize(v.sizeHint());
            salvaSolo(v, c + (installata ? QStringLiteral("/scheda-aggiornamento-installato")
                                         : QStringLiteral("/scheda-aggiornamento")));
        }
        // The video offer and the video opening in the notch.
        VideoNotchManager::Proposta proposta;
        proposta.sessione.titolo = QStringLiteral("Concerto per violino - YouTube");
        proposta.nomeBrowser = QStringLiteral("Firefox");
        PropostaVideoCardView offerta(proposta, {}, {}, PropostaVideoCardView::coloreProposta());
        offerta.resize(offerta.sizeHint());
        salvaSolo(offerta, c + QStringLiteral("/scheda-proposta-video"));
        FakeControlloBrowser browser;
        FakePlayerTacca player;
        // The manager runs on fake browser control and a fake player, with "firefox" named as the
        // active application.
        VideoNotchManager video{{.clock = clock, .browser = browser, .player = &player, .appAttiva = QStringLiteral("firefox")}};
        VideoNotchCardView schermo(video, 320, {});
        schermo.resize(schermo.sizeHint());
        salvaSolo(schermo, c + QStringLiteral("/scheda-video"));
        // Music, the next appointment and a reminder due, whose "Fatto" failed.
        CompactMediaCard musica(nullptr, clock);
        StatoMedia s;
        s.trackTitle = QStringLiteral("Notturno in mi bemolle");
        s.trackArtist = QStringLiteral("Orchestra da camera");
        s.isPlaying = true;
        // Playback at 80 of a total 200, two fifths of the way through.
        s.currentTime = 80;
        s.totalDuration = 200;
        musica.setStato(s);
        musica.resize(musica.sizeHint());
        salvaSolo(musica, c + QStringLiteral("/scheda-musica"));
        MediaPlayerView lettore(nullptr, clock);
        lettore.setStato(s);
        lettore.resize(560, 190);
        salvaSolo(lettore, c + QStringLiteral("/scheda-media-in-riproduzione"));
        Impegno impegno;
        impegno.id = QStringLiteral("e");
        impegno.titolo = QStringLiteral("Riunione di progetto");
        // Starting 7 minutes after the clock's 14:16, at 14:23, and lasting one hour.
        impegno.inizio = clock.now().addSecs(7 * 60);
        impegno.fine = impegno.inizio.addSecs(3600);
        impegno.luogo = QStringLiteral("Sala Blu");
        ImpegnoCardView appuntamento(impegno, clock);
        appuntamento.resize(appuntamento.sizeHint());
        salvaSolo(appuntamento, c + QStringLiteral("/scheda-impegno"));
        Promemoria p;
        p.id = QStringLiteral("p");
        p.titolo = QStringLiteral("Pagare le bollette");
        // Due exactly at the clock's time.
        p.scadenza = clock.now();
        PromemoriaCardView dovuto(p, {}, {}, clock);
        dovuto.resize(dovuto.sizeHint());
        salvaSolo(dovuto, c + QStringLiteral("/scheda-promemoria"));
        // The same card, now showing a completion that failed, is saved as a second picture.
        dovuto.setErrore(Testi::tr("Non completato: %1").arg(QStringLiteral("disco pieno")));
        salvaSolo(dovuto, c + QStringLiteral("/scheda-promemoria-fallito"));
    }

private slots:
    // Test mode moves standard paths into test locations, so the tray folder removed by
    // `everyScreen` and `cleanupTestCase` is not the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void everyScreen_data()
    {
        QTest::addColumn<QString>("lingua");
        for (const char* l : {"it", "en", "es"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }
    void everyScreen()
    {
        QFETCH(QString, lingua);
        // Files left in the tray by the previous language's row would otherwise appear in this
        // row's pictures.
        QDir(DropManager::trayFolder()).removeRecursively();
        // As the application starts in that language.
        Traduzioni::installa(lingua);
        // The locale follows the language, so dates, times and numbers in the pictures are in that
        // language's format.
        QLocale::setDefault(QLocale(lingua));
        Spia spia;
        // Installed after the language's tables, so Qt asks it first on every lookup.
        QCoreApplication::installTranslator(&spia);
        const QString c = QStringLiteral("lingue/") + lingua;
        QDir().mkpath(QDir(cartellaOutputTest()).filePath(c));
        QDir().mkpath(dir.filePath(c));
        schermateAperte(c);
        schermateSchede(c);
        // Removed before its keys are read, so no further lookup changes the set.
        QCoreApplication::removeTranslator(&spia);
        // More than 100 distinct keys proves the spy was actually consulted by the screens.
        QVERIFY(spia.chiavi.size() > 100);
        // The keys are the Italian texts themselves, so only English and Spanish have tables to
        // check.
        if (lingua == QLatin1String("it"))
            return;
        Traduzioni tabelle;
        QVERIFY(tabelle.carica(lingua));
        QStringList mancanti;
        for (const QString& chiave : std::as_const(spia.chiavi))
            if (tabelle.translate(nullptr, chiave.toUtf8().constData()).isEmpty())
                mancanti << chiave;
        mancanti.sort();
        // Sorted so the failure message lists the missing texts in a stable order, one per line.
        QVERIFY2(mancanti.isEmpty(), qPrintable(mancanti.join(QLatin1Char('\n'))));
    }

    void cleanupTestCase()
    {
        QDir(DropManager::trayFolder()).removeRecursively();
        // Puts back Italian and the C locale, so later tests in the same run see the starting
        // language.
        Traduzioni::installa(QStringLiteral("it"));
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_MAIN(TestSchermateLingue)
#include "tst_SchermateLingue.moc"
